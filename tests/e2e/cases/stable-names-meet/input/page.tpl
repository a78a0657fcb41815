${@.XREF}
