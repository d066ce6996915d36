"""What the AT-SPI tests share: waiting on the bus, and walking the tree."""

import sys
import time

from gi.repository import GLib


def wait_for(probe, what, seconds=20):
    """Returns what probe() finds first; fails the test when nothing comes in time."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        # Events reach their listeners only from the main loop.
        while GLib.MainContext.default().iteration(False):
            pass
        found = probe()
        if found:
            return found
        time.sleep(0.1)
    sys.exit("FAIL: %s within %d s" % (what, seconds))


def children(obj):
    obj.clearCache()
    return [child for child in obj if child is not None]


def descendants(obj):
    for child in children(obj):
        yield child
        yield from descendants(child)
