// What names this PC: the machine GUID and the device id derived from it.
#pragma once
#include <string>

// Registry value MachineGuid of HKLM\SOFTWARE\Microsoft\Cryptography; "" on any failure.
std::string windowsMachineGuid();
// 32 lower-case hex characters derived from the machine GUID; the same on every start. Computed
// once per run, whichever thread asks first.
std::string deviceID();
// The first 16 bytes of SHA-256("pemmi|" + the lower-cased GUID, or the configuration folder's
// path when there is no GUID) as hex.
std::string deviceIDOf(const std::string& machineGuid, const std::string& configFolder);
