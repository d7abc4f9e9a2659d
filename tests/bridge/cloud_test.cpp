/*
 * Tests how sessions from the cloud sessions API enter the table. parseCloudList reads a
 * {"data":[...]} reply. applyCloud turns each entry into a "cloud:<id>" row with a status, label
 * and detail. It queues the permission and done cues, ages rows out, and drops cloud rows that
 * left the list, but it does not remove local rows. The tests also check normStatus,
 * cloudProjectKey and a full pollCloudOnce run against the fake server, including its German and
 * English status line. Each test records cues from its own State st. PollStatusTexts works on the
 * global sessionState instead.
 */
#include <gtest/gtest.h>

#include "accountenv.h"
#include "base/config.h"
#include "base/i18n.h"

using nlohmann::json;

class Cloud : public AccountEnv {
 protected:
  // A private table, so applyCloud is checked without touching the global sessionState.
  State st;
  std::vector<std::string> cues;

  void SetUp() override {
    AccountEnv::SetUp();
    st.onCue = [this](const std::string& c) { cues.push_back(c); };
  }
  // Wraps the entries in the reply envelope; a failed parse fails the test and yields an empty
  // list.
  std::vector<cloudSession> list(const std::string& data) {
    auto l = parseCloudList(R"({"data":)" + data + "}");
    EXPECT_TRUE(l.has_value()) << data;
    return l.value_or(std::vector<cloudSession>{});
  }
  // Builds one entry titled "Projekt <id>" whose updated_at is age before the fixture's now. extra
  // is spliced in before the closing brace, so it must begin with a comma.
  std::string entry(const std::string& id, const std::string& status, const std::string& bucket,
                    std::chrono::seconds age, const std::string& extra = "") {
    return R"({"id":")" + id + R"(","title":"Projekt )" + id + R"(","session_status":")" + status +
           R"(","status_bucket":")" + bucket + R"(","updated_at":")" + formatRFC3339(now - age) + "\"" + extra + "}";
  }
};

// One cloud session through its life: the rows and the cues each poll gives, each cue exactly once.
TEST_F(Cloud, TransitionsAndCues) {
  using std::chrono::minutes;
  using std::chrono::seconds;
  // One poll of a life. advance moves now first, and listed says whether the entry is in the
  // reply. shown, st and label describe the expected row, and cues lists exactly what this poll
  // must queue.
  struct step {
    minutes advance;
    std::string status, bucket;
    bool listed;
    bool shown;
    Status st;
    std::string label;
    std::vector<std::string> cues;
  };
  // Each life gets a new id, so it starts without a row. Life 1: a first sighting queues nothing,
  // the first move to needs-you queues "permission" but the repeat does not, and archiving after
  // work queues "done". Life 2: a failure also queues "permission", and a row missing from the
  // list is removed. Life 3: an archived row that was never seen archived after work disappears at
  // once.
  const std::vector<std::vector<step>> lives = {
      {
          {minutes(0), "running", "", true, true, stWorking, "Arbeitet in der Cloud", {}},
          {minutes(1), "SESSION_STATUS_REQUIRES_ACTION", "", true, true, stPermission,
           "Braucht dich – in der App antworten", {"permission"}},
          {minutes(1), "requires_action", "", true, true, stPermission, "Braucht dich – in der App antworten", {}},
          {minutes(1), "idle", "SESSION_STATUS_BUCKET_WORKING", true, true, stWorking, "Arbeitet in der Cloud", {}},
          {minutes(1), "archived", "", true, true, stDone, "Fertig", {"done"}},
          {minutes(10), "archived", "", true, true, stDone, "Fertig", {}},
          {minutes(21), "archived", "", true, false, stReady, "", {}},  // 31 min after it was first seen archived
      },
      {
          {minutes(0), "running", "", true, true, stWorking, "Arbeitet in der Cloud", {}},
          {minutes(1), "failed", "", true, true, stError, "Fehler", {"permission"}},
          {minutes(1), "", "waiting", true, true, stDone, "Fertig", {}},
          {minutes(1), "", "", false, false, stReady, "", {}},  // gone from the list
      },
      {
          {minutes(0), "waiting", "", true, true, stPermission, "Braucht dich – in der App antworten", {}},
          {minutes(1), "idle", "completed", true, true, stDone, "Fertig", {}},  // 3 -> 5 queues nothing
          {minutes(1), "archived", "", true, false, stReady, "", {}},  // never seen archived after work
      },
  };
  int n = 0;
  for (auto& life : lives) {
    std::string id = "s" + std::to_string(++n);
    for (auto& s : life) {
      // Entries are always 5 s old, so the removal in life 1 comes from how long the row has been
      // archived, not from updated_at.
      now += s.advance;
      // Cleared per step, so the comparison also proves that no cue is queued twice.
      cues.clear();
      auto l = s.listed ? list("[" + entry(id, s.status, s.bucket, seconds(5)) + "]") : list("[]");
      applyCloud(st, l);
      std::string key = "cloud:" + id;
      // st.mu is held to the end of the iteration and is released before the next applyCloud takes
      // it.
      std::lock_guard<std::mutex> lk(st.mu);
      auto it = st.sessions.find(key);
      ASSERT_EQ(it != st.sessions.end(), s.shown) << id << " " << s.status << "/" << s.bucket;
      EXPECT_EQ(cues, s.cues) << id << " " << s.status << "/" << s.bucket;
      if (!s.shown) continue;
      EXPECT_EQ(it->second.Status, s.st) << id << " " << s.status;
      EXPECT_EQ(it->second.Label, s.label) << id << " " << s.status;
      EXPECT_TRUE(it->second.Cloud);
      EXPECT_EQ(it->second.Project, "Projekt " + id);
    }
  }
}

// All cases reuse key cloud:c in one table. An idle row is done up to 3600 s old, ready after
// that, and dropped past 21600 s.
TEST_F(Cloud, Classification) {
  using std::chrono::seconds;
  struct {
    std::string status, bucket;
    seconds age;
    bool shown;
    Status st;
  } cases[] = {
      {"running", "blocked", seconds(0), true, stPermission},  // the bucket wins
      {"pending", "", seconds(30000), true, stWorking},        // working rows do not age out
      {"idle", "failed", seconds(0), true, stError},
      {"error", "", seconds(0), true, stError},
      {"idle", "", seconds(3600), true, stDone},
      {"idle", "", seconds(3601), true, stReady},
      {"idle", "", seconds(21600), true, stReady},
      {"idle", "", seconds(21601), false, stReady},
  };
  for (auto& c : cases) {
    applyCloud(st, list("[" + entry("c", c.status, c.bucket, c.age) + "]"));
    std::lock_guard<std::mutex> lk(st.mu);
    auto it = st.sessions.find("cloud:c");
    ASSERT_EQ(it != st.sessions.end(), c.shown) << c.status << "/" << c.bucket << " " << c.age.count();
    if (c.shown) EXPECT_EQ(it->second.Status, c.st) << c.status << "/" << c.bucket << " " << c.age.count();
  }

  // An unreadable time counts as now; a bridge session of this PC is never shown twice.
  int rows = applyCloud(st, list(R"([{"id":"t","session_status":"idle","updated_at":"bald"},
      {"id":"b","environment_kind":"BRIDGE","session_status":"running","tags":["machine-id:xyz"]}])"));
  // applyCloud returns the number of cloud rows it kept: t counts, b does not.
  EXPECT_EQ(rows, 1);
  std::lock_guard<std::mutex> lk(st.mu);
  EXPECT_EQ(st.sessions["cloud:t"].Status, stDone);
  // With no title, the project falls back to "Cloud-Session".
  EXPECT_EQ(st.sessions["cloud:t"].Project, "Cloud-Session");
  EXPECT_EQ(st.sessions.count("cloud:b"), 0u);
}

// A dismissal 10 s ago holds a done row at ready while updated_at (20 s old) is older than it. An
// update after the dismissal (0 s old) makes the row done again.
TEST_F(Cloud, DismissedDetailAndLocalRows) {
  using std::chrono::seconds;
  {
    std::lock_guard<std::mutex> lk(st.mu);
    st.sessions["local"] = Session{};
    st.sessions["local"].ID = "local";
    st.dismissedAt["cloud:d"] = now - seconds(10);
  }
  // needs_action becomes the detail of an idle row and task_summary that of a running row, as the
  // checks below show.
  std::string post = R"(,"task_summary":"baut","post_turn_summary":{"needs_action":"prüfen","recent_action":"fertig"})";
  applyCloud(st, list("[" + entry("d", "idle", "", seconds(20), post) + "]"));
  {
    std::lock_guard<std::mutex> lk(st.mu);
    EXPECT_EQ(st.sessions["cloud:d"].Status, stReady);  // dismissed while done: stays ready
    EXPECT_EQ(st.sessions["cloud:d"].Label, "Bereit");
    EXPECT_EQ(st.sessions["cloud:d"].Detail, "prüfen");
  }
  applyCloud(st, list("[" + entry("d", "idle", "", seconds(0), post) + "]"));  // updated after the dismissal
  {
    std::lock_guard<std::mutex> lk(st.mu);
    EXPECT_EQ(st.sessions["cloud:d"].Status, stDone);
  }
  applyCloud(st, list("[" + entry("d", "running", "", seconds(0), post) + "]"));
  {
    std::lock_guard<std::mutex> lk(st.mu);
    EXPECT_EQ(st.sessions["cloud:d"].Detail, "baut");
  }
  // An empty list removes cloud:d and reports 0 rows.
  EXPECT_EQ(applyCloud(st, list("[]")), 0);
  std::lock_guard<std::mutex> lk(st.mu);
  EXPECT_EQ(st.sessions.size(), 1u);  // local sessions are not the cloud's to remove
  EXPECT_EQ(st.sessions.count("local"), 1u);
}

// By these cases, normStatus ignores case, lowers the word, and strips the session_status_ and
// bucket_ prefixes even when they repeat.
TEST_F(Cloud, StatusWordsAndProjectKeys) {
  static const struct {
    const char* in;
    const char* out;
  } words[] = {
      {"SESSION_STATUS_RUNNING", "running"},
      {"session_status_bucket_working", "working"},
      {"Session_Status_Bucket_Session_Status_x", "x"},
      {"idle", "idle"},
      {"", ""},
  };
  for (auto& w : words) EXPECT_EQ(normStatus(w.in), w.out);

  // The first non-empty URL among the sources is used, from git_repository.url or url. Trailing
  // slashes and .git are dropped, and the last path part follows the cloud sign. With no usable
  // part, including a null context, the given title is used.
  static const struct {
    const char* context;
    const char* key;
  } keys[] = {
      {R"({"sources":[{"git_repository":{"url":"https://github.com/acme/widgets.git/"}}]})", "☁ widgets"},
      {R"({"sources":[{"url":"https://example.org/x/tool"}]})", "☁ tool"},
      {R"({"sources":[{"git_repository":{"url":""}},{"url":"repo//"}]})", "☁ repo"},
      {R"({"sources":[{"url":"/"}]})", "☁ Titel"},
      {R"({"sources":[]})", "☁ Titel"},
      {R"(null)", "☁ Titel"},
  };
  for (auto& k : keys) {
    cloudSession e;
    e.Context = json::parse(k.context);
    EXPECT_EQ(cloudProjectKey("Titel", e), k.key) << k.context;
  }
}

// The cases run in order on one fake server, and each prepare changes only what its text needs, so
// later cases rely on earlier files.
TEST_F(Cloud, PollStatusTexts) {
  writeOrg(home.path, "org-1");
  struct {
    std::function<void()> prepare;
    std::string text, english;  // as the Content page shows it
  } cases[] = {
      {[&] { DeleteFileW(u16(credPath()).c_str()); }, "nicht verfügbar (Claude Code nicht mit claude.ai angemeldet)",
       "not available (Claude Code is not signed in to claude.ai)"},
      {[&] {
         // Restores the credentials the previous case deleted, then removes the organisation file.
         writeCreds("acc-1", "r", 0);
         DeleteFileW(u16(home.file(".claude.json")).c_str());
       },
       "keine Organisation – einmal über „Anmelden …“ neu anmelden",
       "no organisation – sign in again once with “Sign in …”"},
      {[&] {
         writeOrg(home.path, "org-1");
         // Empty token, expiry one millisecond in the past.
         writeCreds("acc-1", "", nowMs() - 1);
       },
       "Login abgelaufen – Claude Code kurz öffnen", "Sign-in expired – open Claude Code briefly"},
      {[&] { writeCreds("wrong", "r", 0); }, "Login abgelaufen – Claude Code kurz öffnen",
       "Sign-in expired – open Claude Code briefly"},
      {[&] {
         writeCreds("acc-1", "r", 0);
         // An HTML body where JSON is expected.
         api.update([](auto& s) { s.sessionsBody = "<html>"; });
       },
       "unerwartete Antwort (API geändert?)", "unexpected answer (API changed?)"},
      {[&] { api.update([](auto& s) { s.sessionsStatus = 502; }); }, "Fehler 502 Bad Gateway", "Error 502 Bad Gateway"},
      {[&] {
         // Back to status 200. Entry a is running and 1 s old. Entry b is idle and 100000 s old,
         // past the 21600 s limit from Classification, so only a counts as active.
         api.update([&](auto& s) {
           s.sessionsStatus = 200;
           s.sessionsBody = R"({"data":[)" + entry("a", "running", "", std::chrono::seconds(1)) + "," +
                            entry("b", "idle", "", std::chrono::seconds(100000)) + "]}";
         });
       },
       "verbunden · 1 aktiv", "connected · 1 active"},
  };
  for (auto& c : cases) {
    c.prepare();
    pollCloudOnce();
    EXPECT_EQ(getCloudState(), c.text);
    setUiLanguage("en");  // the line follows a change of language without a new poll
    EXPECT_EQ(getCloudState(), c.english);
    setUiLanguage("de");
  }
  // The last request is the successful poll; it must carry the version, beta and organisation
  // headers.
  auto reqs = api.server.requests();
  auto& last = reqs.back();
  EXPECT_EQ(last.path, "/v1/sessions");
  EXPECT_EQ(last.header("anthropic-version"), "2023-06-01");
  EXPECT_EQ(last.header("anthropic-beta"), "ccr-byoc-2025-07-29");
  EXPECT_EQ(last.header("x-organization-uuid"), "org-1");
  {
    std::lock_guard<std::mutex> lk(sessionState.mu);
    EXPECT_EQ(sessionState.sessions.count("cloud:a"), 1u);
  }
  // Takes the cloud rows out of the global table, so later tests do not see cloud:a.
  removeCloud(sessionState);
  std::lock_guard<std::mutex> lk(sessionState.mu);
  EXPECT_EQ(sessionState.sessions.count("cloud:a"), 0u);
}
