// Provisional bodies of the common objects and effects, standing in until
// that subsystem is built.

