# Files of src/contacts (paths relative to src/).
