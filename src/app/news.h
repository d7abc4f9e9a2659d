// What the session table's news sets off in the floors above it: the counters, the away summary and
// the team's "done" event. The root wires it at start-up; tests of those reactions wire it too.
#pragma once

struct State;

void wireSessionNews(State& st);
