# The attempt count carries on at the same level after a trip away from the main scene (the
# shop, the farm, a challenge level) and starts again at 1 on a new level.
frames 1
tap TapToStartClick
move Player @DieArea
frames 2
tap TapToStartClick
move Player @DieArea
frames 2
expect text AttemptText "Attempt 3"

# The shop is a panel over the main scene.
tap OpenNewShopPanel
frames 2
tap CloseNewShopPanel
frames 2
expect text AttemptText "Attempt 3"

# The farm is a scene of its own.
tap openTycoonPlay
frames 2
expect scene TycoonPlay
tap openMainPlayScene
frames 2
expect scene ART_T
expect text AttemptText "Attempt 3"
expect inactive FallEffect
tap TapToStartClick
move Player @DieArea
frames 2
expect text AttemptText "Attempt 4"

# A challenge level, with a death there that is not one of the main scene's attempts.
bot challenge 1
tap playAgain
frames 2
expect scene GamePlay
tap TapToStartClick
frames 2
move Player @DieArea
frames 2
tap backToMainMenu
frames 2
expect scene ART_T
expect text AttemptText "Attempt 4"
expect inactive FallEffect

# A passed level starts the count again.
tap TapToStartClick
move Player @Finish 0 0.5 0
seconds 1.5
tap TapToContinueClick
expect text AttemptText "Attempt 1"
