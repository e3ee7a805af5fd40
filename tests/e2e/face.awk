# Reads a screenshot as a plain PPM (P3, maximum 255) and reports what the face shows:
#   client L T R B            bounding box of the rows and columns with at least 4 pixels of window
#                             background (colours in -v background, separated by ";"): the client
#                             area, exactly where the background reaches its edges
#   disk L T R B              bounding box of the dial's light grey fill
#   hand COLOUR ANGLE PIXELS  mean direction of each hand's pixels, degrees clockwise from 3 o'clock
#   numeral N PIXELS          dark pixels on the numeral ring at numeral N's place
#   gaps PIXELS               dark pixels on that ring midway between numerals
# Distances are fractions of the dial's radius, so they hold at every size.
BEGIN {
  # One number a record: the header's four, then red, green and blue of each pixel in turn.
  RS = "[ \t\r\n]+"
  n = split(background, colours, ";")
  for (i = 1; i <= n; i++) isBackground[colours[i]] = 1
  pi = atan2(0, -1)
}

function grow(box, x, y) {
  if (!((box, "l") in bounds) || x < bounds[box, "l"]) bounds[box, "l"] = x
  if (!((box, "t") in bounds) || y < bounds[box, "t"]) bounds[box, "t"] = y
  if (!((box, "r") in bounds) || x > bounds[box, "r"]) bounds[box, "r"] = x
  if (!((box, "b") in bounds) || y > bounds[box, "b"]) bounds[box, "b"] = y
}

function kind(r, g, b) {
  if (r > 150 && r - g > 70 && r - b > 70) return "red"
  if (b > 150 && b - r > 70 && b - g > 70) return "blue"
  if (r < 60 && g < 60 && b < 60) return "black"
  if (r < 110 && g < 110 && b < 110) return "dark"
  return ""
}

# The smallest angle between two directions, in degrees.
function apart(a, b, d) {
  d = (a - b) % 360
  if (d < 0) d += 360
  return d > 180 ? 360 - d : d
}

$1 == "" { next }
++field == 2 { width = $1 }
field <= 4 { next }
{
  channel[used++] = $1 + 0
  if (used < 3) next
  used = 0
  x = pixel % width; y = int(pixel / width); pixel++
  colour = channel[0] "," channel[1] "," channel[2]
  if (colour in isBackground) { backgroundInRow[y]++; backgroundInColumn[x]++ }
  if (colour == "224,224,224") grow("disk", x, y)
  k = kind(channel[0], channel[1], channel[2])
  if (k != "") { px[++count] = x; py[count] = y; pk[count] = k }
}

END {
  if (!(("disk", "l") in bounds)) { print "disk none"; exit }
  # A lone pixel of that colour elsewhere, in the frame's buttons say, is no client area.
  for (y in backgroundInRow) if (backgroundInRow[y] >= 4) grow("client", bounds["disk", "l"], y + 0)
  for (x in backgroundInColumn) if (backgroundInColumn[x] >= 4) grow("client", x + 0, bounds["disk", "t"])
  printf "client %d %d %d %d\n", bounds["client", "l"], bounds["client", "t"], bounds["client", "r"], bounds["client", "b"]
  printf "disk %d %d %d %d\n", bounds["disk", "l"], bounds["disk", "t"], bounds["disk", "r"], bounds["disk", "b"]
  cx = (bounds["disk", "l"] + bounds["disk", "r"]) / 2
  cy = (bounds["disk", "t"] + bounds["disk", "b"]) / 2
  radius = (bounds["disk", "r"] - bounds["disk", "l"]) / 2 + 1
  # Where each hand alone crosses: the second hand is the longest, the hour hand the shortest,
  # the hub and the numerals lie inside and outside of these rings.
  inner["red"] = 0.3; outer["red"] = 0.8
  inner["blue"] = 0.3; outer["blue"] = 0.6
  inner["black"] = 0.2; outer["black"] = 0.45
  for (i = 1; i <= count; i++) {
    dx = px[i] - cx; dy = py[i] - cy
    d = sqrt(dx * dx + dy * dy) / radius
    a = atan2(dy, dx) * 180 / pi
    k = pk[i]
    if ((k in inner) && d >= inner[k] && d <= outer[k]) { s[k] += sin(a * pi / 180); c[k] += cos(a * pi / 180); hits[k]++ }
    if ((k == "dark" || k == "black") && d >= 0.7 && d <= 0.95) {
      for (n = 1; n <= 12; n++) {
        if (apart(a, (n - 3) * 30) < 8) numeral[n]++
        if (apart(a, (n - 3) * 30 + 15) < 4) gaps++
      }
    }
  }
  split("red blue black", hands, " ")
  for (h = 1; h <= 3; h++) {
    k = hands[h]
    if (hits[k] == 0) { printf "hand %s none 0\n", k; continue }
    a = atan2(s[k], c[k]) * 180 / pi
    printf "hand %s %.1f %d\n", k, a < 0 ? a + 360 : a, hits[k]
  }
  for (n = 1; n <= 12; n++) printf "numeral %d %d\n", n, numeral[n]
  printf "gaps %d\n", gaps
}
