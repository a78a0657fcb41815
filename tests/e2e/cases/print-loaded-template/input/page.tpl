<P>${@.NAME}</P>
!PEDIGREE @
