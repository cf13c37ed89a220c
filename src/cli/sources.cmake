# Files of src/cli (paths relative to src/).
