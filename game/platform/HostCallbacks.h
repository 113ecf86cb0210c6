#pragma once
// Connects the host activity's native callbacks to the platform services. Idempotent; the
// services call it when they are first created, and an Android entry point may call it earlier.
void installHostCallbacks();
