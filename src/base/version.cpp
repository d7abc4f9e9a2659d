#include "base/version.h"

const std::string appVersion = "dev";

std::string versionLabel() { return appVersion; }
