# The same lines in the browser as headless on the desktop: start level 1, roll, finish it,
# continue to level 2, and print what was earned.
frames 10
print scene
print text LevelTxt
print active TapToClickPanel
tap TapToStartClick
joystick 0 1
seconds 1
print pos Player
joystick 0 0
move Player @Finish 0 0.5 0
seconds 1.5
tap TapToContinueClick
frames 5
print text LevelTxt
print text CoinText
print store PlayerInfo
print active TapToClickPanel
