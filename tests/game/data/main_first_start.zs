# First start on a fresh data folder, a death, then a finish.
# Run with --clock "2025-03-01 10:00:00".
frames 1
expect scene ART_T
expect store PlayerInfo "{\"currentLevel\":1,\"totalStar\":0,\"gem\":0,\"level\":1,\"hardLevel\":1,\"coin\":0,\"type\":0,\"energy\":5,\"maxEnergy\":5,\"lastEnergySpendDate\":\"2025-03-01 10:00:00\",\"unlockedChallengeLevels\":[]}"
expect text LevelTxt "Level 1"
expect active TapToClickPanel
expect inactive EarnedInfoPanel
expect store playTime "(none)"
# item 0: the first course as stored, item 1: as built
print store LevelPatterns01
dump scene

# A death: the same course again at once, counted, unpaid.
tap TapToStartClick
expect inactive TapToClickPanel
move Player @DieArea
frames 2
expect store playTime "1"
expect text CoinText "0"
expect text LevelTxt "Level 1"
expect inactive EarnedInfoPanel
expect active TapToClickPanel
# items 2 and 3: the course after the death
print store LevelPatterns01
dump scene

# A finish: the end-of-level panel and the table's coins.
tap TapToStartClick
move Player @Finish
frames 2
expect active EarnedInfoPanel
expect text LevelTextTitle "LEVEL 1"
expect text GameInfoText ""
expect store playTime "2"
# items 4, 5, 6: the reward, the balance, the stored profile
print text EarnedCoinInfoText
print text CoinText
print store PlayerInfo
tap TapToContinueClick
expect inactive EarnedInfoPanel
expect text LevelTxt "Level 2"
# item 7: the next level's new course
print store LevelPatterns02

# Rolling off the course for real: the ball falls into the death area under it.
tap TapToStartClick
move Player 0 1 -10
seconds 2
expect store playTime "3"
expect text LevelTxt "Level 2"
expect active TapToClickPanel
