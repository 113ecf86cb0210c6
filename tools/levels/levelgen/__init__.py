"""Level generator for LevelInfo.plist: art facts, geometry, layout and output."""
