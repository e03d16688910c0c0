# Second program run on the same data folder: it continues at level 2 on the stored course.
frames 1
expect text LevelTxt "Level 2"
expect store playTime "1"
# item 0: the stored course of level 2; item 1: the course as built; item 2: the profile
print store LevelPatterns02
dump scene
print store PlayerInfo

# The joystick steers the ball of this run: held up (world +z) for half a second.
tap TapToStartClick
joystick 0 1
seconds 0.5
joystick 0 0
# item 3: the ball's position
print pos Player
