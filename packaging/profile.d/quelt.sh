# queltpostpro reads its translation files below its installation directory, and its manual pages lie
# there too (a trailing colon keeps the system's own manual path).
export KOVRINDIR=/opt/quelt
case ":${MANPATH-}:" in
  *:/opt/quelt/share/man:*) ;;
  *) export MANPATH="/opt/quelt/share/man:${MANPATH-}" ;;
esac
