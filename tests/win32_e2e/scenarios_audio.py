"""Scenarios of sound without media sessions: slate tiles, raising the window, volume and mute."""
