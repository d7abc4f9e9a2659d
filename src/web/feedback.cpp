#include "web/feedback.h"

void openFeedback() {}

#include "base/i18n.h"
#include "overlay/menu.h"
#include "overlay/ui.h"

mItem feedbackMenuItem() {
  mItem m;
  m.kind = rowSelectable;
  m.text = std::string("💬 ") + L("Feedback senden");
  m.sub = L("Fehler melden oder eine Idee schicken");
  m.enter = [] {
    closeMenu();
    openFeedback();
  };
  return m;
}
