${@.NAME}
