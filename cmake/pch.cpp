// The one source of the targets that own the shared precompiled headers (cmake/Savanna.cmake).
