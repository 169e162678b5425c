"""Scenarios of the services' life: hangs, late registration, device changes, and exit."""
