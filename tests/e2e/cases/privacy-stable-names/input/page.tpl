${@.XREF} ${@.NAME}
!IF @.FATHER
${@.FATHER.&}
!ENDIF
