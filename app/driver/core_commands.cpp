#include "app/driver/core_commands.h"

#include "app/driver/driver.h"
#include "app/driver/store_text.h"
#include "host/physics.h"
#include "host/render.h"
#include "host/ui.h"

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

namespace app {

namespace {

// ---------------------------------------------------------------------------------------
// Reading the game's state

host::Text& textOf(host::GameObject& o) {
    if (auto* t = o.getComponent<host::Text>()) return *t;
    // A button's caption usually sits on a child; take it when it is the only text there.
    const auto texts = o.getComponentsInChildren<host::Text>(true);
    if (texts.size() == 1) return *texts.front();
    throw ScriptError(o.path() + (texts.empty() ? " has no text"
                                                : " has no text of its own and " +
                                                      std::to_string(texts.size()) +
                                                      " texts below it (name one)"));
}

std::string storeForm(host::World& world, const std::string& key) {
    return storedText(world.store(), key).value_or("(none)");
}

// The inactive object that hides `o`: itself or its nearest inactive ancestor.
const host::GameObject* hiddenBy(const host::GameObject& o) {
    const host::GameObject* found = nullptr;
    for (const host::GameObject* p = &o; p; p = p->parent())
        if (!p->activeSelf()) found = p;
    return found;
}

void writeTree(std::ostream& out, const host::GameObject& o, int depth) {
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << "- " << o.name() << " ["
        << (o.activeSelf() ? "active" : "inactive") << "]";
    if (!o.tag().empty()) out << " tag " << o.tag();
    out << " pos " << formatPosition(o.position()) << '\n';
    for (std::size_t i = 0; i < o.childCount(); ++i)
        if (!o.child(i)->destroyPending()) writeTree(out, *o.child(i), depth + 1);
}

// A number as a person writes it: "0", "1", "0.5".
std::string formatNumber(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

void fail(const std::string& what, const std::string& expected, const std::string& actual) {
    throw ExpectFailure(what + ": expected " + expected + ", got " + actual);
}

// ---------------------------------------------------------------------------------------
// Pressing

// The button that NAME names (by object name or by the operation it calls), as `tap` and the
// pressable commands find it; null with `why` set when it cannot be pressed now (hidden,
// disabled, not interactable, or covered at its centre). A NAME that names no button, or
// several on screen, is an error.
host::Button* buttonToPress(Driver& d, const std::string& nameAndIndex, std::string& why) {
    // "NAME#K": the K-th button, in tree order, that NAME names or that calls NAME.
    const auto [name, k] = Driver::splitIndex(nameAndIndex);
    std::vector<host::Button*> matches;
    for (host::GameObject* o : d.allObjects())
        if (auto* b = o->getComponent<host::Button>())
            if (Driver::nameMatches(*o, name) || b->hasOperation(name)) matches.push_back(b);
    if (k > 0 && !matches.empty()) {
        if (k > matches.size())
            throw ScriptError("\"" + nameAndIndex + "\": only " + std::to_string(matches.size()) +
                              " button" + (matches.size() == 1 ? "" : "s") +
                              " named or calling \"" + name + "\"");
        matches = {matches[k - 1]};
    }

    if (matches.empty()) {
        if (!d.objectsNamed(nameAndIndex).empty())
            throw ScriptError(d.object(nameAndIndex).path() + " is not a button");
        std::string known;
        for (host::GameObject* o : d.allObjects())
            if (auto* b = o->getComponent<host::Button>()) {
                known += (known.empty() ? "" : ", ") + o->path();
                for (const auto& l : b->listeners()) known += " (" + l.operation + ")";
            }
        throw ScriptError("no button named or calling \"" + name + "\"" +
                          (known.empty() ? " (the scene has no buttons)" : "; buttons: " + known));
    }
    // Several buttons may call one operation (a close button on every panel); the one on
    // screen is meant.
    std::vector<host::Button*> shown;
    for (host::Button* b : matches)
        if (b->gameObject().activeInHierarchy()) shown.push_back(b);
    if (shown.size() > 1) {
        std::string list;
        for (host::Button* b : shown) list += (list.empty() ? "" : ", ") + b->gameObject().path();
        throw ScriptError("\"" + name + "\" matches " + std::to_string(shown.size()) +
                          " buttons on screen: " + list + " (give a path)");
    }
    if (shown.empty()) {
        std::string list;
        for (host::Button* b : matches) {
            const host::GameObject* by = hiddenBy(b->gameObject());
            list += (list.empty() ? "" : ", ") + b->gameObject().path() + " (" +
                    (by == &b->gameObject() ? "inactive" : by->path() + " is inactive") + ")";
        }
        why = "\"" + name + "\": the button is hidden: " + list;
        return nullptr;
    }
    host::Button& b = *shown.front();
    const std::string path = b.gameObject().path();
    if (!b.enabled()) {
        why = path + ": its button is disabled";
        return nullptr;
    }
    if (!b.interactable) {
        why = path + ": the button is not pressable (not interactable)";
        return nullptr;
    }
    const auto* rect = b.gameObject().getComponent<host::UiRect>();
    if (!rect) {
        why = path + ": it has no rect on screen";
        return nullptr;
    }
    // Pressed where a finger would press it, so that whatever lies over it catches the
    // press instead, just as on the device.
    host::Button* hit = d.engine().buttonAt(rect->worldRect().center());
    if (hit != &b) {
        why = path + ": its centre is covered by " +
              (hit ? hit->gameObject().path() : std::string("an element that is no button"));
        return nullptr;
    }
    return &b;
}

void tap(Driver& d, const std::string& name) {
    std::string why;
    host::Button* b = buttonToPress(d, name, why);
    if (!b) throw ScriptError("cannot tap " + why);
    d.click(b->gameObject().getComponent<host::UiRect>()->worldRect().center());
}

void tapObject(Driver& d, const std::string& name) {
    host::GameObject& o = d.object(name);
    host::Camera* camera = d.engine().mainCamera();
    if (!camera) throw ScriptError("cannot tap " + o.path() + ": the scene has no active camera");
    const host::Vec3 s = camera->worldToScreenPoint(o.position());
    if (s.z <= camera->nearClip)
        throw ScriptError("cannot tap " + o.path() + ": it is behind the main camera");
    if (s.x < 0 || s.x > host::kReferenceWidth || s.y < 0 || s.y > host::kReferenceHeight)
        throw ScriptError("cannot tap " + o.path() + ": it is off screen at " +
                          formatPosition({s.x, s.y, 0}));
    d.click({s.x, s.y});
}

void place(host::GameObject& o, host::Vec3 p) {
    o.setPosition(p);
    if (auto* body = o.getComponent<host::RigidBody>()) {
        body->setVelocity(host::Vec3{0.0f});
        body->setAngularVelocity(host::Vec3{0.0f});
    }
}

runtime::ManualClock& simulatedClock(Driver& d) {
    runtime::ManualClock* c = d.host().manualClock();
    if (!c) throw ScriptError("this run keeps the real wall clock, which a script cannot move");
    return *c;
}

// "+90s", "+5m", "+2h", "+1d" as seconds.
std::int64_t clockStep(const CommandArgs& a) {
    const std::string& w = a.word(0);
    const std::int64_t unit = w.empty()         ? 0
                              : w.back() == 's' ? 1
                              : w.back() == 'm' ? 60
                              : w.back() == 'h' ? 3600
                              : w.back() == 'd' ? 86400
                                                : 0;
    if (w.size() < 3 || w[0] != '+' || unit == 0)
        throw ScriptError("bad clock step \"" + w + "\"; usage: " + a.usage());
    const CommandArgs count(a.usage(), {{w.substr(1, w.size() - 2), false}});
    // Ten thousand years is past the calendar's end anyway.
    return count.integer(0, "clock step", 0, 3'650'000 * 86400LL / unit) * unit;
}

float coordinate(const CommandArgs& a, std::size_t i, const char* what) {
    const double v = a.number(i, what);
    if (std::abs(v) > 1e7) throw ScriptError(std::string(what) + " is out of range");
    return static_cast<float>(v);
}

}  // namespace

void registerCoreCommands(Driver& driver) {
    // --- time ---
    driver.addCommand("frames", "frames N", [](const CommandArgs& a) -> CommandStep {
        a.require(1);
        const std::int64_t n = a.integer(0, "N", 0, 1'000'000'000);
        return [n](Driver& d) { d.runFrames(n); };
    });
    driver.addCommand("seconds", "seconds S", [](const CommandArgs& a) -> CommandStep {
        a.require(1);
        const double s = a.number(0, "S");
        if (s < 0 || s > 1e7) throw ScriptError("seconds must be between 0 and 10000000");
        // Whole frames of 1/60 s; a part of a frame counts as one (the tolerance keeps
        // "seconds 0.5" at exactly 30 frames).
        const auto n = static_cast<std::int64_t>(std::ceil(s * 60.0 - 1e-6));
        return [n](Driver& d) { d.runFrames(n); };
    });

    // --- input ---
    driver.addCommand("tap", "tap NAME", [](const CommandArgs& a) -> CommandStep {
        a.require(1);
        return [name = a.word(0)](Driver& d) { tap(d, name); };
    });
    driver.addCommand("click", "click X Y", [](const CommandArgs& a) -> CommandStep {
        a.require(2);
        const host::Vec2 p{coordinate(a, 0, "X"), coordinate(a, 1, "Y")};
        if (p.x < 0 || p.x > host::kReferenceWidth || p.y < 0 || p.y > host::kReferenceHeight)
            throw ScriptError("click " + a.rest(0) + " is off screen (X 0..1080, Y 0..1920)");
        return [p](Driver& d) { d.click(p); };
    });
    driver.addCommand("tap-object", "tap-object NAME", [](const CommandArgs& a) -> CommandStep {
        a.require(1);
        return [name = a.word(0)](Driver& d) { tapObject(d, name); };
    });
    driver.addCommand("joystick", "joystick H V", [](const CommandArgs& a) -> CommandStep {
        a.require(2);
        const double h = a.number(0, "H");
        const double v = a.number(1, "V");
        if (h < -1 || h > 1 || v < -1 || v > 1)
            throw ScriptError("joystick " + a.rest(0) + ": H and V must each be in -1..1");
        return [p = host::Vec2{static_cast<float>(h), static_cast<float>(v)}](Driver& d) {
            d.setJoystick(p);
        };
    });

    // A finger held down and moved: it goes down, moves and lifts as the frames that follow
    // run (a drag on the tap-to-start panel starts a run as a phone player's retry does).
    auto pointerAt = [](const CommandArgs& a, const char* what) {
        a.require(2);
        const host::Vec2 p{coordinate(a, 0, "X"), coordinate(a, 1, "Y")};
        if (p.x < 0 || p.x > host::kReferenceWidth || p.y < 0 || p.y > host::kReferenceHeight)
            throw ScriptError(std::string(what) + " " + a.rest(0) +
                              " is off screen (X 0..1080, Y 0..1920)");
        return p;
    };
    driver.addCommand("pointer down", "pointer down X Y",
                      [pointerAt](const CommandArgs& a) -> CommandStep {
                          return [p = pointerAt(a, "pointer down")](Driver& d) {
                              d.engine().input().setPointer(true, p);
                          };
                      });
    driver.addCommand("pointer move", "pointer move X Y",
                      [pointerAt](const CommandArgs& a) -> CommandStep {
                          return [p = pointerAt(a, "pointer move")](Driver& d) {
                              host::Input& input = d.engine().input();
                              if (!input.pointerDown())
                                  throw ScriptError("pointer move: the pointer is not down");
                              input.setPointer(true, p);
                          };
                      });
    driver.addCommand("pointer up", "pointer up", [](const CommandArgs& a) -> CommandStep {
        a.require(0);
        return [](Driver& d) {
            host::Input& input = d.engine().input();
            input.setPointer(false, input.pointerPosition());
        };
    });

    // --- objects ---
    driver.addCommand(
        "move", "move NAME X Y Z | move NAME @OTHER [DX DY DZ]",
        [](const CommandArgs& a) -> CommandStep {
            const std::string name = a.word(0);
            if (a.size() >= 2 && a.word(1).starts_with('@')) {
                if (a.size() != 2 && a.size() != 5) a.require(a.size() < 5 ? 5 : 2);
                const std::string other = a.word(1).substr(1);
                if (other.empty()) throw ScriptError("move: @ must be followed by a name");
                host::Vec3 offset{0.0f};
                if (a.size() == 5)
                    offset = {coordinate(a, 2, "DX"), coordinate(a, 3, "DY"),
                              coordinate(a, 4, "DZ")};
                return [name, other, offset](Driver& d) {
                    host::GameObject& target = d.object(name);
                    place(target, d.object(other).position() + offset);
                };
            }
            a.require(4);
            const host::Vec3 p{coordinate(a, 1, "X"), coordinate(a, 2, "Y"), coordinate(a, 3, "Z")};
            return [name, p](Driver& d) { place(d.object(name), p); };
        });

    // --- the simulated wall clock ---
    driver.addCommand("clock", "clock +N(s|m|h|d) | clock set YYYY-MM-DD HH:MM:SS",
                      [](const CommandArgs& a) -> CommandStep {
                          a.require(1);
                          const std::int64_t seconds = clockStep(a);
                          return [seconds](Driver& d) {
                              runtime::ManualClock& c = simulatedClock(d);
                              // The calendar stops at its end rather than pass it, so ask
                              // before moving: a clamped step would go unnoticed.
                              if (host::DateTime::maxValue().secondsSince(c.now()) < seconds)
                                  throw ScriptError("the clock would run past 9999-12-31");
                              c.advance(static_cast<double>(seconds));
                          };
                      });
    driver.addCommand(
        "clock set", "clock set YYYY-MM-DD HH:MM:SS", [](const CommandArgs& a) -> CommandStep {
            a.require(2);
            const auto t = host::DateTime::parse(a.rest(0));
            if (!t) throw ScriptError("bad date \"" + a.rest(0) + "\"; usage: " + a.usage());
            return [t = *t](Driver& d) { simulatedClock(d).set(t); };
        });

    // --- print ---
    driver.addCommand("print text", "print text NAME", [](const CommandArgs& a) -> CommandStep {
        a.require(1);
        return [name = a.word(0)](Driver& d) {
            d.out() << escapeForPrint(textOf(d.object(name)).text) << '\n';
        };
    });
    driver.addCommand("print active", "print active NAME", [](const CommandArgs& a) -> CommandStep {
        a.require(1);
        return [name = a.word(0)](Driver& d) {
            d.out() << (d.object(name).activeInHierarchy() ? "true" : "false") << '\n';
        };
    });
    driver.addCommand("print pos", "print pos NAME", [](const CommandArgs& a) -> CommandStep {
        a.require(1);
        return [name = a.word(0)](Driver& d) {
            d.out() << formatPosition(d.object(name).position()) << '\n';
        };
    });
    driver.addCommand("print pressable", "print pressable NAME",
                      [](const CommandArgs& a) -> CommandStep {
                          a.require(1);
                          return [name = a.word(0)](Driver& d) {
                              std::string why;
                              d.out() << (buttonToPress(d, name, why) ? "true" : "false") << '\n';
                          };
                      });
    driver.addCommand(
        "print timescale", "print timescale", [](const CommandArgs& a) -> CommandStep {
            a.require(0);
            return
                [](Driver& d) { d.out() << formatNumber(d.engine().time().timeScale()) << '\n'; };
        });
    // The stick as the game read it in the last frame: "H V".
    driver.addCommand("print joystick", "print joystick", [](const CommandArgs& a) -> CommandStep {
        a.require(0);
        return [](Driver& d) {
            const host::Vec2 v = d.engine().input().joystick();
            d.out() << formatNumber(v.x) << ' ' << formatNumber(v.y) << '\n';
        };
    });
    driver.addCommand("print scene", "print scene", [](const CommandArgs& a) -> CommandStep {
        a.require(0);
        return [](Driver& d) { d.out() << d.engine().sceneName() << '\n'; };
    });
    driver.addCommand("print clock", "print clock", [](const CommandArgs& a) -> CommandStep {
        a.require(0);
        return [](Driver& d) { d.out() << d.engine().clock().now().toText() << '\n'; };
    });
    driver.addCommand("print store", "print store KEY", [](const CommandArgs& a) -> CommandStep {
        a.require(1);
        // On one line, as print writes a text; expect store compares the value as it stands.
        return [key = a.word(0)](Driver& d) {
            d.out() << escapeForPrint(storeForm(d.engine(), key)) << '\n';
        };
    });

    // --- expect ---
    driver.addCommand(
        "expect text", "expect text NAME \"TEXT\"", [](const CommandArgs& a) -> CommandStep {
            a.require(2);
            return [name = a.word(0), want = a.word(1)](Driver& d) {
                host::GameObject& o = d.object(name);
                const std::string& got = textOf(o).text;
                if (got != want)
                    fail("expect text " + name, quoteForScript(want), quoteForScript(got));
            };
        });
    for (const bool active : {true, false}) {
        const std::string name = active ? "expect active" : "expect inactive";
        driver.addCommand(name, name + " NAME",
                          [active, name](const CommandArgs& a) -> CommandStep {
                              a.require(1);
                              return [active, name, object = a.word(0)](Driver& d) {
                                  const bool got = d.object(object).activeInHierarchy();
                                  if (got != active)
                                      fail(name + " " + object, active ? "active" : "inactive",
                                           got ? "active" : "inactive");
                              };
                          });
    }
    for (const bool pressable : {true, false}) {
        const std::string name = pressable ? "expect pressable" : "expect unpressable";
        driver.addCommand(
            name, name + " NAME", [pressable, name](const CommandArgs& a) -> CommandStep {
                a.require(1);
                return [pressable, name, button = a.word(0)](Driver& d) {
                    std::string why;
                    const bool got = buttonToPress(d, button, why) != nullptr;
                    if (got != pressable)
                        fail(name + " " + button, pressable ? "pressable" : "unpressable",
                             got ? "pressable" : "unpressable (" + why + ")");
                };
            });
    }
    driver.addCommand("expect scene", "expect scene NAME", [](const CommandArgs& a) -> CommandStep {
        a.require(1);
        return [want = a.word(0)](Driver& d) {
            const std::string& got = d.engine().sceneName();
            if (got != want) fail("expect scene", quoteForScript(want), quoteForScript(got));
        };
    });
    driver.addCommand(
        "expect store", "expect store KEY \"TEXT\"", [](const CommandArgs& a) -> CommandStep {
            a.require(2);
            return [key = a.word(0), want = a.word(1)](Driver& d) {
                const std::string got = storeForm(d.engine(), key);
                if (got != want)
                    fail("expect store " + key, quoteForScript(want), quoteForScript(got));
            };
        });

    // --- dump ---
    driver.addCommand("dump store", "dump store", [](const CommandArgs& a) -> CommandStep {
        a.require(0);
        return [](Driver& d) { writeStoreDump(d.engine().store(), d.out()); };
    });
    driver.addCommand("dump scene", "dump scene", [](const CommandArgs& a) -> CommandStep {
        a.require(0);
        return [](Driver& d) {
            d.out() << "scene " << d.engine().sceneName() << '\n';
            for (host::GameObject* root : d.engine().roots())
                if (!root->destroyPending()) writeTree(d.out(), *root, 0);
        };
    });

    // Every text in the scene, shown or not: "path<TAB>text" a line, in tree order (the
    // browser's cut fonts are checked against these).
    driver.addCommand("dump texts", "dump texts", [](const CommandArgs& a) -> CommandStep {
        a.require(0);
        return [](Driver& d) {
            for (host::GameObject* o : d.allObjects())
                if (const host::Text* t = o->getComponent<host::Text>())
                    d.out() << o->path() << '\t' << escapeForPrint(t->text) << '\n';
        };
    });

    driver.addCommand("quit", "quit", [](const CommandArgs& a) -> CommandStep {
        a.require(0);
        return [](Driver& d) { d.quit(); };
    });
}

}  // namespace app
