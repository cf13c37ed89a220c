# Files of src/settings (paths relative to src/).
