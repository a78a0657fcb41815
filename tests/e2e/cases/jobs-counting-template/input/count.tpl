!INCREMENT n
Page ${n} of ${@.XREF}
