set(GAMEPLAY_DEPS game_progress game_ads game_frontend)
