/*
 * Builds the panel's five fonts and their line heights from the config. It also supplies the
 * painter's text, width and pill primitives, colour blending, age strings and the mood and
 * attention rules. Every painter call can fold what it would draw into a 64-bit signature through
 * sig, so a pass that does not draw still yields the frame's height and a fingerprint of it. The
 * text helpers rely on makeFonts having run, since lineOf returns the heights it stored. Mood and
 * attention come from session statuses, open requests and the bridge clock; the At variants take
 * the time as a parameter.
 */
#include "overlay/style.h"

#include "app/config.h"
#include "app/netwatch.h"
#include "app/tables.h"
#include "app/win32.h"
#include "bridge/state.h"
#include "game/play.h"
#include "team/courier.h"

// makeFonts deletes and recreates these handles, so a handle kept elsewhere is stale after each
// call.
HFONT fontTitle = nullptr, fontBold = nullptr, fontNormal = nullptr, fontSmall = nullptr, fontMono = nullptr;
// Pixel height of one line of "Ag" in the matching font, measured by makeFonts; zero until it
// runs.
int lineTitle = 0, lineBold = 0, lineNormal = 0, lineSmall = 0, lineMono = 0;

// statusFor indexes this table by mood, so the entries follow the order of the Mood values.
const char* const moodTextTable[4] = {"döst gerade … zZ", "arbeitet fleißig", "braucht dich!", "fertig – yay!"};

// Returns title, bold, normal, small and mono in that order, which makeFonts relies on. Sizes are
// scaled and rounded half up: fs 10 at scale 1.5 gives heights 17, 15, 15, 12 and 12. An empty
// face falls back to Segoe UI, and the mono font is always Consolas.
std::vector<fontSpec> fontSpecs(int fs, const std::string& face, double scale) {
  auto s = [&](int v) { return int(v * scale + 0.5); };
  std::string f = face.empty() ? "Segoe UI" : face;
  return {
      {f, s(fs + 1), 700}, {f, s(fs), 600}, {f, s(fs), 400}, {f, s(fs - 2), 400}, {"Consolas", s(fs - 2), 400},
  };
}

void makeFonts() {
  HFONT* fonts[5] = {&fontTitle, &fontBold, &fontNormal, &fontSmall, &fontMono};
  int* lines[5] = {&lineTitle, &lineBold, &lineNormal, &lineSmall, &lineMono};
  for (HFONT* f : fonts) {
    // Old fonts are deleted before new ones replace them; refresh selects a stock font into its
    // kept measuring DC so that none of these stays selected there.
    if (*f) DeleteObject(*f);
    *f = nullptr;
  }
  Config c = getCfg();
  std::vector<fontSpec> specs = fontSpecs(c.fontSize, c.fontFace, dpiScale);
  // specs[i] goes to fonts[i] by the fixed order fontSpecs returns.
  for (int i = 0; i < 5; i++) *fonts[i] = createFont(specs[i].height, specs[i].weight, specs[i].face);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  // Line heights come from DT_CALCRECT on "Ag" in a memory DC; the 1000-pixel rectangle only
  // bounds the measurement.
  for (int i = 0; i < 5; i++) {
    HGDIOBJ old = SelectObject(mem, *fonts[i]);
    RECT r{0, 0, 1000, 1000};
    drawText(mem, "Ag", &r, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    *lines[i] = r.bottom - r.top;
    // Restores the DC's own font so the new font is not left selected when the DC is deleted.
    SelectObject(mem, old);
  }
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
}

// Any handle that is not title, bold, small or mono, fontNormal included, yields lineNormal.
int lineOf(HFONT font) {
  if (font == fontTitle) return lineTitle;
  if (font == fontBold) return lineBold;
  if (font == fontSmall) return lineSmall;
  if (font == fontMono) return lineMono;
  return lineNormal;
}

namespace {
constexpr uint64_t fnvPrime = 1099511628211ULL;
// One FNV-1a-style step per byte of v, low byte first, so each value adds exactly eight rounds.
uint64_t fold(uint64_t h, uint64_t v) {
  for (int i = 0; i < 8; i++) h = (h ^ ((v >> (8 * i)) & 0xFF)) * fnvPrime;
  return h;
}
// Folds the string's bytes and then its length, so "ab" followed by "c" differs from "a" followed
// by "bc".
uint64_t fold(uint64_t h, const std::string& s) {
  for (unsigned char ch : s) h = (h ^ ch) * fnvPrime;
  return fold(h, s.size());
}
}  // namespace

// Only a painter that carries a signature pointer folds anything; without sig this does nothing.
void painter::mix(uint64_t v) const {
  if (sig) *sig = fold(*sig, v);
}

// Fingerprints every argument that shapes the output (text, font, colour, position, width and
// flags) before drawing, so a non-drawing pass records the same row. Wrapped text takes the height
// from DT_CALCRECT, capped at maxLines lines and never below one line: a 16-pixel line, a
// four-line paragraph and maxLines 2 give 32. Unwrapped text is one centred, ellipsised line of
// the font's height.
int painter::text(const std::string& s, HFONT font, COLORREF colour, int x, int y, int w, bool wrap, int maxLines,
                  bool right) const {
  int h1 = lineOf(font);
  if (sig) {
    uint64_t h = fold(*sig, s);
    // Font handle and colour share one word, with the colour shifted into the high 32 bits.
    h = fold(h, uint64_t(uintptr_t(font)) ^ (uint64_t(colour) << 32));
    h = fold(h, (uint64_t(uint32_t(x)) << 32) | uint32_t(y));
    *sig = fold(h, (uint64_t(uint32_t(w)) << 32) | (uint64_t(maxLines) << 2) | (wrap ? 2 : 0) | (right ? 1 : 0));
  }
  SelectObject(dc, font);
  int h = h1;
  UINT flags;
  if (wrap) {
    // The 10000-pixel height lets DT_CALCRECT grow freely, so only the width constrains wrapping.
    RECT r{x, y, x + w, y + 10000};
    drawText(dc, s, &r, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX | DT_EDITCONTROL);
    h = r.bottom - r.top;
    if (maxLines >= 1 && h1 * maxLines < h) h = h1 * maxLines;
    if (h < h1) h = h1;
    flags = DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL;
  } else {
    flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | (right ? DT_RIGHT : 0);
  }
  if (!draw) return h;
  SetTextColor(dc, colour);
  RECT r{x, y, x + w, y + h};
  drawText(dc, s, &r, flags);
  return h;
}

// Unwrapped width of s. It leaves font selected in dc and does not touch the signature.
int painter::measureW(const std::string& s, HFONT font) const {
  SelectObject(dc, font);
  RECT r{0, 0, 2000, 200};
  drawText(dc, s, &r, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
  return r.right - r.left;
}

// Width is the text plus 14 scaled pixels, capped at maxW; the text gets that width minus the
// padding, so a capped pill ellipsises. The fill is the colour blended 22% toward colCard, and the
// radius equals the height, which rounds the ends fully.
int painter::pill(const std::string& s, COLORREF colour, int x, int y, int maxW) const {
  mix(colour);
  int width = measureW(s, fontSmall) + sc(14);
  if (maxW < width) width = maxW;
  if (draw) {
    int height = lineSmall + sc(4);
    roundRect(dc, x, y, x + width, y + height, height, blend(colour, colCard, 0.22), 0xFFFFFFFF, 0);
  }
  text(s, fontSmall, colour, x + sc(7), y + sc(2), width - sc(14));
  return width;
}

// Per channel it computes f of a plus (1 - f) of b, truncated: f 1 gives a, f 0 gives b, and
// channels 200 and 100 at 0.22 give int(44 + 78) = 122. Only the low 24 bits are built.
COLORREF blend(COLORREF a, COLORREF b, double f) {
  COLORREF out = 0;
  for (int sh = 0; sh < 24; sh += 8) {
    double ab = (a >> sh) & 0xFF, bb = (b >> sh) & 0xFF;
    int v = int(bb * (1 - f) + ab * f);
    out |= COLORREF(v & 0xFF) << sh;
  }
  return out;
}

// Under a minute it shows seconds, from an hour on whole hours, otherwise whole minutes, each
// truncated: 59.9 s gives 59s, 3599 s gives 59m, 7300 s gives 2h.
std::string agoAt(clockTime t, clockTime now) {
  using namespace std::chrono;
  double d = duration<double>(now - t).count();
  char buf[32];
  if (d < 60)
    snprintf(buf, sizeof buf, "%ds", int(d));
  else if (d >= 3600)
    snprintf(buf, sizeof buf, "%dh", int(d / 3600));
  else
    snprintf(buf, sizeof buf, "%dm", int(d / 60));
  return buf;
}

std::string ago(clockTime t) { return agoAt(t, bridgeNow()); }

// An open request, or any session waiting for permission or input or in error, returns at once.
// Otherwise a working session beats one done within the last 60 s, which beats idle.
Mood currentMoodAt(const std::vector<Session>& sessions, size_t openRequests, clockTime now) {
  if (openRequests > 0) return moodNeedsYou;
  bool work = false, recent = false;
  for (const Session& s : sessions) {
    switch (s.Status) {
      case stPermission:
      case stInput:
      case stError:
        return moodNeedsYou;
      case stWorking:
      case stTool:
        work = true;
        break;
      case stDone:
        if (now - s.Updated < std::chrono::seconds(60)) recent = true;
        break;
      default:
        break;
    }
  }
  if (work) return moodWorking;
  if (recent) return moodDone;
  return moodIdle;
}

Mood currentMood(const std::vector<Session>& sessions, const std::vector<std::shared_ptr<Pending>>& requests) {
  return currentMoodAt(sessions, requests.size(), bridgeNow());
}

// Done counts here for only 20 s, against 60 s for the done mood, so the mood can still read done
// after attention has ended.
bool sessionsNeedAttention(const std::vector<Session>& sessions, clockTime now) {
  for (const Session& s : sessions) {
    if (s.Status == stPermission || s.Status == stInput || s.Status == stError) return true;
    if (s.Status == stDone && now - s.Updated < std::chrono::seconds(20)) return true;
  }
  return false;
}

// Each of these counts: an open request, a pending prompt, an inbox item still saving, the away
// summary's display window and a network outage. The session scan comes last.
bool needsAttention(const std::vector<Session>& sessions, const std::vector<std::shared_ptr<Pending>>& requests) {
  if (!requests.empty()) return true;
  if (promptItem()) return true;
  for (const auto& it : inboxCopy())
    if (it.saving) return true;
  clockTime now = bridgeNow();
  if (now < awayShownUntil) return true;
  if (netIsDown()) return true;
  return sessionsNeedAttention(sessions, now);
}
