// Anchor of the game library (each subsystem folder adds its own objects).
