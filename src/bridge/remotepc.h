// Which of the account's "bridge" sessions run on another PC: this PC's machine ids are the
// Windows machine GUID, the ids saved in localMachineIds, and the ids learned from bridge
// sessions whose title a local session has.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bridge/state.h"
#include "win/device.h"

// Tests replace where the GUID comes from; an empty function restores the registry.
void setMachineGuidSource(std::function<std::string()> src);
// Forgets what this run learned (tests only: the set is seeded once per run).
void resetLocalMachines();

// The id of the first tag that begins with "machine-id:", trimmed and lower case.
std::string machineTagOf(const std::vector<std::string>& tags);

// What the checks need of one entry of the cloud list.
struct machineView {
  std::string title;
  std::string environmentKind;
  std::vector<std::string> tags;
};

// With the table's lock held, before the list's rows are mapped.
void learnLocalMachineOf(const std::vector<machineView>& list, const std::map<std::string, Session>& sessions);
// With the table's lock held: true when a bridge session runs on another PC.
bool remoteBridgeSessionOf(const machineView& s);

// The same over the cloud list's own records (fields Title, EnvironmentKind, Tags).
template <class C>
std::string machineTag(const C& s) {
  return machineTagOf(s.Tags);
}
template <class C>
machineView machineViewOf(const C& s) {
  return machineView{s.Title, s.EnvironmentKind, s.Tags};
}
template <class List>
void learnLocalMachine(const List& list, const std::map<std::string, Session>& sessions) {
  std::vector<machineView> v;
  for (auto& s : list) v.push_back(machineViewOf(s));
  learnLocalMachineOf(v, sessions);
}
template <class C>
bool remoteBridgeSession(const C& s) {
  return remoteBridgeSessionOf(machineViewOf(s));
}
