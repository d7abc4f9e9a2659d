// Pet commands between team mates: the owner steers its mascot visiting a mate ("cmd:" events of
// type "prank"), the host steers the guest on its screen, and the host tells the owner when the
// guest stays, leaves or goes on. The owner's commands win for 90 s.
#pragma once
#include <string>

// Any thread: queues a received command (at most 20 wait) for the GUI thread.
void queuePetCmd(const std::string& from, const std::string& name, const std::string& text);
// Carries out the queued pet commands in order. GUI thread.
void runPetCmds();
// Sends "cmd:" verb "|" arg to that member; nothing for an empty id.
void sendPetCmd(const std::string& to, const std::string& verb, const std::string& arg);

// GUI thread: one received command; a command to the guest (fromOwner: by its owner); one the
// host chose on the guest page.
void handlePetCmd(const std::string& from, const std::string& name, const std::string& text);
void applyGuestCmd(const std::string& verb, bool fromOwner);
void guestCmd(const std::string& verb);
// The guest's dance or hop now: a vertical offset for unit u, negative is up.
int guestDanceOffset(int u);
