#pragma once
// Stands in front of the C library's pthread_create in the test program that links it:
// once armed, the next thread created anywhere in the process (a library's worker) waits
// at its start until the test opens the gate. Other threads start unchanged.
namespace vigil::test::thread_start_gate {

// Holds the next thread created at its start.
void Arm();
// Lets the held thread run (and any later one that was armed for).
void Open();

}  // namespace vigil::test::thread_start_gate
