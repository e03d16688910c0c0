# First program run of two on one data folder: pass level 1 and leave at level 2.
frames 1
tap TapToStartClick
move Player @Finish
frames 2
tap TapToContinueClick
expect text LevelTxt "Level 2"
# item 0: the stored course of level 2; item 1: the course as built; item 2: the profile
print store LevelPatterns02
dump scene
print store PlayerInfo
