set(FRONTEND_DEPS game_progress)
