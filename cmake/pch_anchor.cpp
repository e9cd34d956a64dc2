// The one source of the targets that build the shared precompiled headers
// (cmake/Tallyo.cmake): the other targets reuse what they precompile.
