#!/usr/bin/python3
# A desktop notification service for tests: takes the bus name, writes each
# Notify call as one JSON line to the file given, and emits ActionInvoked
# when the test calls Press(id). Runs until killed.
import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"


class Service(dbus.service.Object):
    def __init__(self, bus, record):
        super().__init__(bus, PATH)
        self.record = record
        self.last = 0

    @dbus.service.method(NAME, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app, replaces, icon, summary, body, actions, hints, timeout):
        if replaces == 0:
            self.last += 1
        notice_id = replaces or self.last
        with open(self.record, "a", encoding="utf-8") as out:
            out.write(json.dumps({"id": int(notice_id), "replaces": int(replaces), "summary": str(summary),
                                  "body": str(body), "actions": [str(a) for a in actions],
                                  "urgency": int(hints.get("urgency", -1))}, ensure_ascii=False) + "\n")
        return notice_id

    @dbus.service.method(NAME, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ("test", "pomiarownik", "1", "1.2")

    @dbus.service.method("test.Notifications", in_signature="u", out_signature="")
    def Press(self, notice_id):
        self.ActionInvoked(notice_id, "potwierdz")

    @dbus.service.signal(NAME, signature="us")
    def ActionInvoked(self, notice_id, key):
        pass


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    name = dbus.service.BusName(NAME, bus)
    service = Service(bus, sys.argv[1])
    print("ready", flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
