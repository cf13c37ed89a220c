# Files of src/feedback (paths relative to src/).
