#pragma once

// The toolkit's own messages never reach a user as a box in English.
// wxWidgets logs a failed call (a browser that did not start, a file it
// could not read) through its log, whose GUI target shows the text in a
// message box titled "<program> Error". A program sends that log to
// standard error instead, and says what went wrong in its own words where
// it made the call. A failed check inside the toolkit (a call it refuses)
// would show "An assertion failed!" with a Stop button that ends the
// program; a program sends those to standard error too, and goes on as
// the toolkit does after the check: the refused call does nothing.

// Makes standard error the target of the toolkit's log.
void SendToolkitLogToStandardError();

// Makes the toolkit's failed checks a line on standard error each, from
// any thread. A program calls it first thing in its main, before the
// toolkit starts.
void SendToolkitAssertionsToStandardError();
