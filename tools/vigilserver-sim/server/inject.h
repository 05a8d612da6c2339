#pragma once
// `vigilserver-sim inject`: a client mode of the stand-in that writes named events (card
// swipes, alarms, bursts) through a running stand-in's control port, without hex, and
// switches the inputs of its controllers.
namespace vigil::sim {

// Runs the inject command; `argv[0]` is "inject". Returns the process exit status:
// 0 every event was written, 1 the stand-in refused one or could not be reached,
// 2 a usage error.
int RunInject(int argc, char** argv);

}  // namespace vigil::sim
