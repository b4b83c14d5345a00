#!/usr/bin/env python3
# Looks at a part of a program's window straight from the X server, runs a
# command and waits until that part shows something else.
#
#   x-walk-look.py <program pid> <window x> <window y> <x> <y> <width> <height> -- command...
#
# x, y, width and height are window pixels; the window's top-left corner
# stands at (window x, window y) on the screen. Exit 0 once the part changed,
# 1 after the deadline (WALK_FRAME_DEADLINE seconds, 120 by default) or once
# the program has ended.
import ctypes
import hashlib
import os
import subprocess
import sys
import time


class XImage(ctypes.Structure):
    _fields_ = [(name, ctypes.c_int) for name in ('width', 'height', 'xoffset', 'format')] + \
               [('data', ctypes.c_void_p)] + \
               [(name, ctypes.c_int) for name in ('byte_order', 'bitmap_unit', 'bitmap_bit_order', 'bitmap_pad',
                                                  'depth', 'bytes_per_line')]


x11 = ctypes.CDLL('libX11.so.6')
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XFree.argtypes = [ctypes.c_void_p]

ZPIXMAP = 2


def main():
    if len(sys.argv) < 10 or sys.argv[8] != '--':
        sys.exit('usage: editor-walk-look.py pid wx wy x y width height -- command...')
    pid, wx, wy, x, y, width, height = (int(v) for v in sys.argv[1:8])
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit('no X display')
    root = x11.XDefaultRootWindow(display)

    def look():
        image = x11.XGetImage(display, root, wx + x, wy + y, width, height, 0xffffffff, ZPIXMAP)
        if not image:
            return None
        data = ctypes.string_at(image.contents.data, image.contents.bytes_per_line * image.contents.height)
        x11.XFree(image.contents.data)
        x11.XFree(image)
        return hashlib.md5(data).digest()

    before = look()
    subprocess.run(sys.argv[9:], check=False)
    # A deadline for a program that stopped drawing, not a pace: a loaded
    # machine may take long over a frame, so the wait is generous.
    end = time.monotonic() + float(os.environ.get('WALK_FRAME_DEADLINE', '120'))
    while time.monotonic() < end:
        if look() != before:
            sys.exit(0)
        try:
            os.kill(pid, 0)
        except OSError:
            sys.exit(1)
        # Poll the window again; the loop ends on the change or the deadline.
        time.sleep(0.01)
    sys.exit(1)


main()
