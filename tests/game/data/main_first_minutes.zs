# A new player's first minutes: keys on the tap-to-start panel, a key held through a death,
# the attempt count, and a ball thrown high over the finish.
frames 1
expect active TapToClickPanel
expect text AttemptText "Attempt 1"
expect text TapToStartHint "Drag to steer"

# A steering key on the panel starts the run, as the tap does, and steers at once.
joystick 0 1
frames 2
expect inactive TapToClickPanel
seconds 0.5
# item 0: the ball rolled on
print pos Player

# A death with the key still held: the course restarts at once, the fall shows, and the ball
# waits for the key to be let go.
move Player @DieArea
frames 2
expect active TapToClickPanel
expect active FallEffect
expect text AttemptText "Attempt 2"
seconds 1
expect active TapToClickPanel
expect inactive FallEffect
# item 1: the ball still at the start
print pos Player
joystick 0 0
frames 2
expect active TapToClickPanel
# Pressed anew, the key starts the run.
joystick 1 0
frames 2
expect inactive TapToClickPanel
joystick 0 0

# A tap while the key is held through a death starts the run, but the ball waits for the key.
joystick 0 1
move Player @DieArea
frames 2
expect text AttemptText "Attempt 3"
tap TapToStartClick
expect inactive TapToClickPanel
seconds 0.5
# item 2: the ball still at the start
print pos Player
joystick 0 0

# A ball thrown over the finish square, high above it, is counted.
move Player @Finish 0 18 0
frames 2
expect active EarnedInfoPanel
tap TapToContinueClick
expect text AttemptText "Attempt 1"
