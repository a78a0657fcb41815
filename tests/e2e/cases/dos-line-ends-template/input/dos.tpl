<HTML>
!IF @.NEXT
AB ÿ

