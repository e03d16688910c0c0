// The driver's own commands (the contract; later modules add theirs, never change these):
//
//   frames N                     run N frames of 1/60 s
//   seconds S                    run S seconds of frames (a part of a frame counts as one)
//   tap NAME                     press the active, pressable button whose object name (or
//                                path) or operation name is NAME, where a finger would: at
//                                its centre, in one frame, released in the next. When several
//                                buttons match, the one on screen is meant.
//   click X Y                    press at a reference-space point, release in the next frame
//   tap-object NAME              click where NAME's world position shows in the main camera
//   joystick H V                 hold the joystick at H V (each -1..1) until changed
//   pointer down X Y | pointer move X Y | pointer up
//                                a finger held at a reference-space point, moved, lifted;
//                                the frames after each command see it
//   move NAME X Y Z              put NAME at a world position; a rigid body stops dead
//   move NAME @OTHER [DX DY DZ]  put NAME at OTHER's world position plus an offset
//   clock +N(s|m|h|d)            move the simulated wall clock forward
//   clock set YYYY-MM-DD HH:MM:SS
//   print text NAME | print active NAME | print pos NAME | print scene | print store KEY
//   print clock                  the simulated wall clock, "YYYY-MM-DD HH:MM:SS"
//   expect text NAME "TEXT" | expect active NAME | expect inactive NAME | expect scene NAME
//   expect store KEY "TEXT"
//   dump store                   key<TAB>value lines sorted by key
//   dump scene                   the object tree: "- name [active|inactive] tag T pos x y z",
//                                two blanks of indent a level (the flag is the object's own)
//   quit                         stop here with exit code 0
//
// Printed forms: a text with a line break written as \n and a backslash as \\; true/false
// for active (in the hierarchy); "x y z" with three decimals for a position; a stored value
// as it stands, or (none). `expect` compares the same values and reports both on a mismatch.
// A text's NAME may be a button whose only text is its caption.
#pragma once

namespace app {

class Driver;

void registerCoreCommands(Driver& driver);

}  // namespace app
