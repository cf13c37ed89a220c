# Files of src/onboarding (paths relative to src/).
