# Normal levels 1 to 20 in one run on a fresh data folder, then hard mode through the
# mode switch. Each pass prints its coin reward (items 0 to 19).
frames 1

# level 1
expect text LevelTxt "Level 1"
expect active TapToClickPanel
tap TapToStartClick
move Player @Finish
frames 2
expect active EarnedInfoPanel
expect text LevelTextTitle "LEVEL 1"
expect text GameInfoText ""
print text EarnedCoinInfoText
tap TapToContinueClick

# level 2
expect text LevelTxt "Level 2"
expect active TapToClickPanel
tap TapToStartClick
move Player @Finish
frames 2
expect active EarnedInfoPanel
expect text LevelTextTitle "LEVEL 2"
expect text GameInfoText ""
print text EarnedCoinInfoText
tap TapToContinueClick

# level 3
expect text LevelTxt "Level 3"
expect active TapToClickPanel
tap TapToStartClick
move Player @Finish
frames 2
expect active EarnedInfoPanel
expect text LevelTextTitle "LEVEL 3"
expect text GameInfoText ""
print text EarnedCoinInfoText
tap TapToContinueClick

# level 4
expect text LevelTxt "Level 4"
expect active TapToClickPanel
tap TapToStartClick
move Player @Finish
frames 2
expect active EarnedInfoPanel
expect text LevelTextTitle "LEVEL 4"
expect text GameInfoText ""
print text EarnedCoinInfoText
tap TapToContinueClick

# level 5
expect text LevelTxt "BOSS Level 5"
expect active TapToClickPanel
tap TapToStartClick
move Player @Finish
frames 2
expect active EarnedInfoPanel
expect text LevelTextTitle "LEVEL 5"
expect text GameInfoText ""
print text EarnedCoinInfoText
tap TapToContinueClick

# level 6
expect text LevelTxt "Level 6"
expect active TapToClickPanel
tap TapToStartClick
move Player @Finish
frames 2
expect active EarnedInfoPanel
expect text LevelTextTitle "LEVEL 6"
expect text GameInfoText ""
print text EarnedCoinInfoText
tap TapToContinueClick

# level 7
expect text LevelTxt "Level 7"
expect active TapToClickPanel
tap TapToStartClick
move Player @Finish
frames 2
expect active EarnedInfoPanel
expect text LevelTextTitle "LEVEL 7"
expect text GameInfoText ""
print text EarnedCoinInfoText
tap TapToContinueClick

# level 8
expect text LevelTxt "Level 8"
expect active TapToClickPanel
tap TapToStartClick
move Player @Finish
frames 2
expect active EarnedInfoPanel
expect text LevelTextTitle "LEVEL 8"
expect text GameInfoText ""
print text EarnedCoinInfoText
tap TapToContinueClick

# level 9
expect text LevelTxt "Level 9"
expect active TapToClickPanel
tap TapToStartClick
move Player @Finish
frames 2
expect active EarnedInfoPanel
expect text LevelTextTitle "LEVEL 9"
expect text GameInfoText ""
print text EarnedCoinInfoText
tap TapToContinueClick

# level 10
expect text LevelTxt "BOSS Level 10"
expect active TapToClickPanel
tap TapToStartClick
move Player @Finish
frames 2
expect active EarnedInfoPanel
expect text LevelTextTitle "LEVEL 10"
expect text GameInfoText "** Challenge 1 Unlocked! **"
print text EarnedCoinInfoText
tap TapToContinueClick

# level 11
expect active ChallengeUnlockedMask
expect inactive TapToClickPanel
expect inactive HardUnlockedMask
tap closeChallengeUnlockedEffect
expect inactive ChallengeUnlockedMask
expect text LevelTxt "Level 11"
expect active TapToClickPanel
tap TapToStartClick
move Player @Finish
frames 2
expect active EarnedInfoPanel
expect text LevelTextTitle "LEVEL 11"
expect text GameInfoText ""
print text EarnedCoinInfoText
tap TapToContinueClick

# level 12
expect text LevelTxt "Level 12"
expect active TapToClickPanel
tap TapToStartClick
move Player @Finish
frames 2
expect active EarnedInfoPanel
expect text LevelTextTitle "LEVEL 12"
expect text GameInfoText ""
print text EarnedCoinInfoText
tap TapToContinueClick

# level 13
expect text LevelTxt "Level 13"
expect active TapToClickPanel
tap TapToStartClick
move Player @Finish
frames 2
expect active EarnedInfoPanel
expect text LevelTextTitle "LEVEL 13"
expect text GameInfoText ""
print text EarnedCoinInfoText
tap TapToContinueClick

# level 14
expect text LevelTxt "Level 14"
expect active TapToClickPanel
tap TapToStartClick
move Player @Finish
frames 2
expect active EarnedInfoPanel
expect text LevelTextTitle "LEVEL 14"
expect text GameInfoText ""
print text EarnedCoinInfoText
tap TapToContinueClick

# level 15
expect text LevelTxt "BOSS Level 15"
expect active TapToClickPanel
tap TapToStartClick
move Player @Finish
frames 2
expect active EarnedInfoPanel
expect text LevelTextTitle "LEVEL 15"
expect text GameInfoText ""
print text EarnedCoinInfoText
tap TapToContinueClick

# level 16
expect text LevelTxt "Level 16"
expect active TapToClickPanel
tap TapToStartClick
move Player @Finish
frames 2
expect active EarnedInfoPanel
expect text LevelTextTitle "LEVEL 16"
expect text GameInfoText ""
print text EarnedCoinInfoText
tap TapToContinueClick

# level 17
expect text LevelTxt "Level 17"
expect active TapToClickPanel
tap TapToStartClick
move Player @Finish
frames 2
expect active EarnedInfoPanel
expect text LevelTextTitle "LEVEL 17"
expect text GameInfoText ""
print text EarnedCoinInfoText
tap TapToContinueClick

# level 18
expect text LevelTxt "Level 18"
expect active TapToClickPanel
tap TapToStartClick
move Player @Finish
frames 2
expect active EarnedInfoPanel
expect text LevelTextTitle "LEVEL 18"
expect text GameInfoText ""
print text EarnedCoinInfoText
tap TapToContinueClick

# level 19
expect text LevelTxt "Level 19"
expect active TapToClickPanel
tap TapToStartClick
move Player @Finish
frames 2
expect active EarnedInfoPanel
expect text LevelTextTitle "LEVEL 19"
expect text GameInfoText ""
print text EarnedCoinInfoText
tap TapToContinueClick

# level 20
expect inactive hardLevelModeImage
expect text LevelTxt "BOSS Level 20"
expect active TapToClickPanel
tap TapToStartClick
move Player @Finish
frames 2
expect active EarnedInfoPanel
expect text LevelTextTitle "LEVEL 20"
expect text GameInfoText "** Challenge 2 Unlocked! **\n** Hard Mode Unlocked ! **"
print text EarnedCoinInfoText
tap TapToContinueClick

# After level 20: the hard-mode mask, not the challenge mask; the sign is shown.
expect active HardUnlockedMask
expect inactive ChallengeUnlockedMask
expect inactive TapToClickPanel
expect active hardLevelModeImage
expect text LevelTxt "Level 21"
expect store Level1 "{\"ID\":1,\"isLocked\":false,\"StarCount\":0,\"isPurchased\":false,\"isPassed\":false,\"isFail\":false,\"bestScore\":0}"
expect store Level2 "{\"ID\":2,\"isLocked\":false,\"StarCount\":0,\"isPurchased\":false,\"isPassed\":false,\"isFail\":false,\"bestScore\":0}"
expect store Level3 "(none)"
expect store playTime "20"
# item 20: the profile after 20 passes
print store PlayerInfo
tap closeHardModeUnlockedEffect
expect inactive HardUnlockedMask
expect active TapToClickPanel

# The mode switch: hard level 1 on its own course.
expect store LevelPatterns11 "(none)"
tap levelModeChanged
expect text LevelTxt "Level 1"
expect active HardGameCamera
expect inactive NormalGameCamera
expect active HardModeObjects
expect active BgHardMusic
expect inactive BgNormalMusic
expect store playTime "20"
# item 21: the hard course
print store LevelPatterns11
tap TapToStartClick
move Player @Finish
frames 2
expect active EarnedInfoPanel
expect text LevelTextTitle "HARD LEVEL 1"
expect text GameInfoText ""
# item 22: the hard reward; item 23: the profile
print text EarnedCoinInfoText
print store PlayerInfo
tap TapToContinueClick
expect text LevelTxt "Level 2"

# And back to normal mode at level 21.
tap levelModeChanged
expect text LevelTxt "Level 21"
expect active NormalGameCamera
