// Stands in for a layer folder that has no source file yet.
