/*
 * Builds the menu page for the oldest open request: a question page for "AskUserQuestion", a plan
 * page for "ExitPlanMode", and otherwise a permission page with a summary, an optional diff and
 * the answers. Each page carries a key made from the request's ID (and, for questions, the
 * question index), and its answer rows are named, so the highlight follows an answer rather than a
 * row position. The rows' callbacks run later, on the shared Pending, and answer through
 * sessionState. The question callbacks and questionPage read and change the question progress only
 * under sessionState.mu.
 */
#include "overlay/requests.h"

#include <nlohmann/json.hpp>

#include "base/config.h"
#include "base/i18n.h"
#include "base/jsonin.h"
#include "win/tables.h"
#include "bridge/diff.h"
#include "bridge/state.h"
#include "overlay/menu.h"
#include "kit/paint.h"

namespace {

mItem header(const std::string& title, const Pending& p) {
  mItem h;
  h.kind = rowHeader;
  h.text = title;
  // The sub line joins the project with the time left, for example "proj · 1:05".
  h.sub = p.Project + " · " + countdownShort(p);
  h.color = colWarn;
  return h;
}

mItem textRow(const std::string& t) {
  mItem r;
  r.kind = rowText;
  r.text = t;
  return r;
}

// The count of requests waiting behind this one; shown as it stands in every language.
std::string waitingNote(int others) {
  // Zero or a negative count adds nothing; 3 others give "  (+3 weitere)", which is appended to
  // the title.
  if (others <= 0) return "";
  char buf[48];
  snprintf(buf, sizeof buf, "  (+%d weitere)", others);
  return buf;
}

// Neither allows nor denies: a response with no decision and empty text leaves the answer to the
// terminal.
void noDecision(const std::shared_ptr<Pending>& p) { sessionState.respond(p, std::nullopt, ""); }

// Option of a question: multi-select flips its mark, single-select records the answer and moves on.
void chooseOption(const std::shared_ptr<Pending>& p, int qi, int opt) {
  // done is set under the lock, but AnswerQuestions runs only after the lock_guard's scope ends,
  // so sessionState.mu is not held during that call.
  bool done = false;
  {
    std::lock_guard<std::mutex> lk(sessionState.mu);
    // A click carries the index of the question its page showed; once QIndex has moved on or run
    // past the end, the click is stale and does nothing.
    if (p->QIndex != qi || qi >= (int)p->Questions.size()) return;  // answered meanwhile
    const Question& q = p->Questions[qi];
    if (opt < 0 || opt >= (int)q.Options.size()) return;
    if (q.MultiSelect) {
      // operator[] first inserts false for an option that has no mark yet, so the first click on
      // it marks it.
      p->MultiSel[opt] = !p->MultiSel[opt];
      return;
    }
    // Answers are keyed by question text, so a later question with the same text replaces the
    // earlier answer.
    p->Answers[q.Text] = q.Options[opt].Label;
    p->QIndex++;
    // With two questions, answering index 1 raises QIndex to 2, which sends all the answers at
    // once.
    done = p->QIndex >= (int)p->Questions.size();
  }
  if (done) sessionState.AnswerQuestions(p);
}

void confirmQuestion(const std::shared_ptr<Pending>& p, int qi) {
  bool done = false;
  {
    std::lock_guard<std::mutex> lk(sessionState.mu);
    if (p->QIndex != qi || qi >= (int)p->Questions.size()) return;
    const Question& q = p->Questions[qi];
    std::string joined;
    // Marked labels are joined in option order: with marks {0:true, 1:false, 2:true} the answer is
    // "A, C". With nothing marked, an empty answer is still recorded.
    for (size_t i = 0; i < q.Options.size(); i++) {
      auto it = p->MultiSel.find((int)i);
      if (it == p->MultiSel.end() || !it->second) continue;
      if (!joined.empty()) joined += ", ";
      joined += q.Options[i].Label;
    }
    p->Answers[q.Text] = joined;
    // Cleared so that the next question starts with no marks.
    p->MultiSel.clear();
    p->QIndex++;
    done = p->QIndex >= (int)p->Questions.size();
  }
  if (done) sessionState.AnswerQuestions(p);
}

requestPage questionPage(const std::shared_ptr<Pending>& p, int others) {
  int qi = 0, count = 0;
  Question q;
  std::map<int, bool> marks;
  {
    std::lock_guard<std::mutex> lk(sessionState.mu);
    qi = p->QIndex;
    count = (int)p->Questions.size();
    if (qi >= 0 && qi < count) q = p->Questions[qi];
    marks = p->MultiSel;
  }
  requestPage pg;
  // When every question is answered, the page has no rows and the key "general".
  if (qi < 0 || qi >= count) {
    pg.key = "general";
    return pg;
  }
  // For example "p42-q1": each question is a page of its own, so the menu treats the next question
  // as a new page.
  pg.key = "p" + std::to_string(p->ID) + "-q" + std::to_string(qi);
  std::string title;
  if (count > 1) {
    char buf[48];
    snprintf(buf, sizeof buf, "Frage %d/%d", qi + 1, count);
    title = buf;
  } else {
    title = "Frage";
  }
  if (!q.Header.empty()) title += " · " + q.Header;
  pg.rows.push_back(header(title + waitingNote(others), *p));
  pg.rows.push_back(textRow(q.Text));
  for (size_t i = 0; i < q.Options.size(); i++) {
    std::string label = q.Options[i].Label;
    if (q.MultiSelect) {
      auto it = marks.find((int)i);
      label = (it != marks.end() && it->second ? "[x] " : "[  ] ") + label;
    }
    int opt = (int)i;
    // Known by its option, as its mark comes and goes.
    pg.rows.push_back(named("option:" + std::to_string(i), selRow(label, 0, [p, qi, opt] { chooseOption(p, qi, opt); },
                                                                oneLine(q.Options[i].Description, 160))));
  }
  if (q.MultiSelect)
    pg.rows.push_back(named("confirm", selRow(L("Auswahl bestätigen"), colOk, [p, qi] { confirmQuestion(p, qi); })));
  pg.rows.push_back(named("terminal", selRow(L("Eigene Antwort im Terminal"), colDim, [p] { noDecision(p); })));
  return pg;
}

}  // namespace

// The seconds are truncated and never wrap into hours: 125 s gives "2:05" and 3700 s gives
// "61:40". A deadline at or before now gives "0:00".
std::string countdownAt(std::chrono::system_clock::time_point deadline, std::chrono::system_clock::time_point now) {
  long long s = std::chrono::duration_cast<std::chrono::seconds>(deadline - now).count();
  if (deadline <= now) s = 0;
  char buf[32];
  snprintf(buf, sizeof buf, "%lld:%02lld", s / 60, s % 60);
  return buf;
}

std::string countdownShort(const Pending& p) { return countdownAt(p.Deadline, wallNow()); }

// Turns the JSON array into comma-joined pieces: addRules gives toolName(ruleContent) for each
// rule, setMode gives the mode, and addDirectories gives one short path per entry. Unparsable
// input or a non-array gives "". Unknown types, entries that are not objects and entries without a
// string type are skipped, and the result is cut to one line of 160.
std::string suggestionText(const std::string& raw) {
  nlohmann::json j = parseJsonIn(raw);
  if (j.is_discarded() || !j.is_array()) return "";
  std::vector<std::string> pieces;
  for (const auto& o : j) {
    if (!o.is_object()) continue;
    auto type = o.find("type");
    if (type == o.end() || !type->is_string()) continue;
    const std::string t = *type;
    if (t == "addRules") {
      auto rules = o.find("rules");
      if (rules == o.end() || !rules->is_array()) continue;
      for (const auto& r : *rules) {
        std::string piece;
        if (r.is_object()) {
          auto tn = r.find("toolName");
          if (tn != r.end() && tn->is_string()) piece = *tn;
          auto rc = r.find("ruleContent");
          if (rc != r.end() && rc->is_string() && !rc->get<std::string>().empty())
            piece += "(" + rc->get<std::string>() + ")";
        }
        // A rule that is not an object still adds an empty piece, which shows as an empty slot
        // between commas.
        pieces.push_back(piece);
      }
    } else if (t == "setMode") {
      auto m = o.find("mode");
      std::string mode = (m != o.end() && m->is_string()) ? m->get<std::string>() : "";
      pieces.push_back("Modus → " + mode);
    } else if (t == "addDirectories") {
      auto d = o.find("directories");
      if (d == o.end() || !d->is_array()) continue;
      for (const auto& e : *d)
        pieces.push_back("Ordner " + shortPath(e.is_string() ? e.get<std::string>() : std::string()));
    }
  }
  std::string out;
  for (size_t i = 0; i < pieces.size(); i++) {
    if (i) out += ", ";
    out += pieces[i];
  }
  return oneLine(out, 160);
}

requestPage buildRequestPage(const std::shared_ptr<Pending>& p, int others) {
  if (p->Tool == "AskUserQuestion") return questionPage(p, others);
  requestPage pg;
  pg.key = "p" + std::to_string(p->ID);
  if (p->Tool == "ExitPlanMode") {
    pg.rows.push_back(header(std::string(L("Plan freigeben?")) + waitingNote(others), *p));
    // The stand-in for a missing plan stays German in every language.
    pg.rows.push_back(textRow(p->Plan.empty() ? std::string("(Plan im Terminal ansehen)") : oneLine(p->Plan, 420)));
    pg.rows.push_back(named("allow", selRow(L("Plan annehmen"), colOk, [p] { sessionState.Allow(p, false); })));
    pg.rows.push_back(named("deny", selRow(L("Ablehnen – weiter planen"), colErr, [p] { sessionState.Deny(p); })));
    pg.rows.push_back(named("terminal", selRow(L("Im Terminal entscheiden"), colDim, [p] { noDecision(p); })));
    return pg;
  }
  pg.rows.push_back(header(std::string(L("Darf Claude das?")) + waitingNote(others), *p));
  pg.rows.push_back(textRow(shownText(p->Summary)));
  // The diff is limited to 14 by the argument and appears only when the config turns it on and
  // pendingDiff returns something.
  if (getCfg().showDiff) {
    auto d = pendingDiff(*p, 14);
    if (!d.empty()) {
      mItem m;
      m.kind = rowDiff;
      m.diff = std::move(d);
      pg.rows.push_back(std::move(m));
    }
  }
  // Each answer known by what it answers: a diff that comes or goes above must not move the
  // highlight from "allow" to "always allow".
  pg.rows.push_back(named("allow", selRow(L("Erlauben"), colOk, [p] { sessionState.Allow(p, false); })));
  // The "always" row appears only when the suggestions give some text, and that text becomes its
  // sub line.
  std::string sug = suggestionText(p->Suggestions);
  if (!sug.empty())
    pg.rows.push_back(named("always", selRow(L("Immer erlauben"), colOk, [p] { sessionState.Allow(p, true); }, sug)));
  pg.rows.push_back(named("deny", selRow(L("Ablehnen"), colErr, [p] { sessionState.Deny(p); })));
  pg.rows.push_back(named("terminal", selRow(L("Im Terminal antworten"), colDim, [p] { noDecision(p); })));
  return pg;
}
