# Files of src/platform/vcard (paths relative to src/).
