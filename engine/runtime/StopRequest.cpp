/*
 * Defines the shared atomic stop flag, starting false.
 */
#include <scrivcore/GlobalRunTime.h>

std::atomic<bool> GlobalRunTime::fStop{false};
