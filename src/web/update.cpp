#include "web/update.h"

#include <windows.h>

#include <wincrypt.h>

#include <chrono>

#include "app/config.h"
#include "app/i18n.h"
#include "app/tables.h"
#include "app/text.h"
#include "app/msgwin.h"
#include "app/secrets.h"
#include "bridge/state.h"
#include "pet/petbubble.h"
#include "settings/settings.h"

const std::map<std::string, std::string> updateTexts;
std::mutex updateMu;
std::string testerCode;

namespace {

// Standard base64 with padding, through the system's own coder.
std::string toBase64(const std::string& bytes) {
  DWORD n = 0;
  const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
  auto data = reinterpret_cast<const BYTE*>(bytes.data());
  if (!CryptBinaryToStringA(data, DWORD(bytes.size()), flags, nullptr, &n) || n == 0) return "";
  std::string out(n, '\0');
  if (!CryptBinaryToStringA(data, DWORD(bytes.size()), flags, out.data(), &n)) return "";
  out.resize(n);
  return out;
}

std::optional<std::string> fromBase64(const std::string& text) {
  DWORD n = 0;
  if (text.empty() || !CryptStringToBinaryA(text.data(), DWORD(text.size()), CRYPT_STRING_BASE64, nullptr, &n, nullptr,
                                            nullptr))
    return std::nullopt;
  std::string out(n, '\0');
  if (!CryptStringToBinaryA(text.data(), DWORD(text.size()), CRYPT_STRING_BASE64, reinterpret_cast<BYTE*>(out.data()),
                            &n, nullptr, nullptr))
    return std::nullopt;
  out.resize(n);
  return out;
}

}  // namespace

std::pair<std::string, std::string> afterUpdateStartup(const std::vector<std::string>&) { return {}; }

void updToast(const std::string& text, uint32_t color) {
  using namespace std::chrono_literals;
  {
    std::lock_guard<std::mutex> lk(sessionState.mu);
    sessionState.toast(text, color, 10s);
  }
  sessionState.changed();
  // Windows belong to the GUI thread: the flash, the speech and the timer go there.
  onGUI([text, color] {
    if (settingsHwnd && IsWindowVisible(settingsHwnd)) settingsFlash(oneLine(text, 120), color);
    if (getCfg().petMode) {
      say(oneLine(text, 140), 7s);
      kickAnim();
    }
  });
}

std::string githubToken() {
  std::string stored = getCfg().githubTokenProtected;
  if (stored.empty()) return "";
  auto sealed = fromBase64(stored);
  if (!sealed) return "";
  return dpapiUnprotect(*sealed).value_or("");
}

void setGitHubToken(const std::string& token) {
  std::string stored;
  if (!token.empty()) {
    auto sealed = dpapiProtect(token);
    // A token that cannot be protected is not stored in the clear: nothing is kept.
    if (sealed) stored = toBase64(*sealed);
  }
  updateCfg([&](Config* c) { c->githubTokenProtected = stored; });
}

void testerJoin(bool leave) {
  std::string code;
  {
    std::lock_guard lk(updateMu);
    code = trimSpace(testerCode);
  }
  if (!leave && code.empty()) {
    updToast(L("Bitte zuerst den Tester-Code eingeben."), colWarn);
    return;
  }
  // Nothing is asked of the release service yet: say so rather than pretend a channel changed.
  updToast(L("Test-Kanäle gibt es in dieser Version noch nicht."), colWarn);
}

void checkUpdate(bool) {}
void tryApplyUpdate() {}
