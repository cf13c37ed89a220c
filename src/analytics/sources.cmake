# Files of src/analytics (paths relative to src/).
