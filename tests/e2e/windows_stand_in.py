#!/usr/bin/env python3
"""A stand-in for the IDE's windows, for the day's search of its main
window: a GTK program named "lumivaret" as the IDE is, that shows first a
small popup (a menu's or a tooltip's kind of window, which GTK names after
the program), then its main window titled as the first argument, then a
dialog over it titled as the second; it prints "shown" once all three are
on the screen and then serves them until it is ended.

    windows_stand_in.py MAIN_TITLE DIALOG_TITLE
"""

import ctypes
import sys
import time

GTK_WINDOW_TOPLEVEL = 0
GTK_WINDOW_POPUP = 1
GDK_WINDOW_TYPE_HINT_DIALOG = 1


def main():
    main_title, dialog_title = sys.argv[1], sys.argv[2]
    glib = ctypes.CDLL("libglib-2.0.so.0")
    glib.g_set_prgname.argtypes = [ctypes.c_char_p]
    glib.g_set_prgname(b"lumivaret")
    gtk = ctypes.CDLL("libgtk-3.so.0")
    gtk.gtk_window_new.restype = ctypes.c_void_p
    for function in ("gtk_window_set_title", "gtk_widget_show", "gtk_widget_get_mapped", "gtk_window_move",
                     "gtk_window_set_default_size", "gtk_window_set_transient_for", "gtk_window_set_type_hint"):
        getattr(gtk, function).argtypes = [ctypes.c_void_p]
    gtk.gtk_window_set_title.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
    gtk.gtk_window_move.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    gtk.gtk_window_set_default_size.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    gtk.gtk_window_set_transient_for.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    gtk.gtk_window_set_type_hint.argtypes = [ctypes.c_void_p, ctypes.c_int]
    if not gtk.gtk_init_check(None, None):
        sys.exit("no display")

    def shown(window):
        gtk.gtk_widget_show(window)
        deadline = time.monotonic() + 10
        while not gtk.gtk_widget_get_mapped(window) and time.monotonic() < deadline:
            gtk.gtk_main_iteration_do(0)
            time.sleep(0.01)

    popup = gtk.gtk_window_new(GTK_WINDOW_POPUP)
    gtk.gtk_window_set_default_size(popup, 54, 45)
    gtk.gtk_window_move(popup, 1165, 48)
    shown(popup)
    frame = gtk.gtk_window_new(GTK_WINDOW_TOPLEVEL)
    gtk.gtk_window_set_title(frame, main_title.encode())
    gtk.gtk_window_set_default_size(frame, 900, 600)
    shown(frame)
    dialog = gtk.gtk_window_new(GTK_WINDOW_TOPLEVEL)
    gtk.gtk_window_set_title(dialog, dialog_title.encode())
    gtk.gtk_window_set_type_hint(dialog, GDK_WINDOW_TYPE_HINT_DIALOG)
    gtk.gtk_window_set_transient_for(dialog, frame)
    gtk.gtk_window_set_default_size(dialog, 400, 300)
    shown(dialog)
    print("shown", flush=True)
    gtk.gtk_main()


if __name__ == "__main__":
    main()
