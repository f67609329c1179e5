#!/usr/bin/env python3
"""A stand-in for the IDE at its end, for the random-input driver's
question check: a GTK window (the toolkit answers the window manager's
ping) named as the first argument, in a program that ignores SIGTERM, as
the IDE stays open while it asks about unsaved edits. The second argument
says what the program then does: "answer" runs the toolkit's loop, "hang"
stops running it (a frozen program), "stop" stops itself with SIGSTOP.

    question_window.py NAME answer|hang|stop
"""

import ctypes
import os
import signal
import sys
import time


def main():
    name, then = sys.argv[1], sys.argv[2]
    signal.signal(signal.SIGTERM, signal.SIG_IGN)
    gtk = ctypes.CDLL("libgtk-3.so.0")
    gtk.gtk_window_new.restype = ctypes.c_void_p
    gtk.gtk_window_set_title.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
    gtk.gtk_widget_show.argtypes = [ctypes.c_void_p]
    gtk.gtk_widget_get_mapped.argtypes = [ctypes.c_void_p]
    if not gtk.gtk_init_check(None, None):
        sys.exit("no display")
    window = gtk.gtk_window_new(0)
    gtk.gtk_window_set_title(window, name.encode())
    gtk.gtk_widget_show(window)
    if then == "answer":
        gtk.gtk_main()
        return
    # On the screen first, then no longer served.
    deadline = time.monotonic() + 10
    while not gtk.gtk_widget_get_mapped(window) and time.monotonic() < deadline:
        gtk.gtk_main_iteration_do(0)
        time.sleep(0.01)
    while gtk.gtk_events_pending():
        gtk.gtk_main_iteration_do(0)
    if then == "stop":
        os.kill(os.getpid(), signal.SIGSTOP)
    time.sleep(3600)


if __name__ == "__main__":
    main()
