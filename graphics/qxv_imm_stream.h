// The per-frame immediate vertex stream that all immediate drawing writes into.
#pragma once

// Empties the stream after a present: no open primitive, writing from the start.
void QXVImmStreamReset();

// Empties the geometry cache of converted display lists.
void QXVGeometryCacheClear();
