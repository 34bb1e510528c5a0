# Install rules and packaging (filled in later).
