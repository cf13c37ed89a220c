# Files of src/platform (paths relative to src/).
