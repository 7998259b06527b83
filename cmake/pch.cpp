// The translation unit that makes the shared precompiled header (see pm_reuse_pch_everywhere).
