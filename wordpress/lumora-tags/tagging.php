<?php
/**
 * Every post tagged as it is published, by the site itself: the rows of the
 * site's list that fit each category (the category map), a post's tags made
 * on the server when it is first published by any path, and old posts
 * tagged in the background.
 *
 * The server cannot run the core's WebAssembly, so this file makes the tags
 * in PHP, and the core stays their one definition: the rows and their
 * keywords are the core's (builtin-rows.php, made by the build, or the
 * site's own list as the core parsed it on the settings page), slugs are
 * WordPress's own (sanitize_title), and what is left here is what WordPress
 * does not do: the keyword placed around the title, the WordPress profile's
 * cleaning of a name and its shortening to a slug WordPress keeps whole,
 * repeats, the limits and which tags go on. A conformance table made from
 * the core holds these to it (tests/wordpress/conformance.php).
 *
 * @package Lumora_Tags
 */

defined( 'ABSPATH' ) || exit;

// Whether the site tags posts as they are published.
const LUMORA_TAGS_AUTO = 'lumora_tags_auto';
// The category map: category id to a list of 0-based rows; and the rows of a
// post with no mapped category (none: such posts are not tagged).
const LUMORA_TAGS_CATEGORY_ROWS = 'lumora_tags_category_rows';
const LUMORA_TAGS_DEFAULT_ROWS  = 'lumora_tags_default_rows';
// The site's own list as the core parsed it: [['name', 'keywords'], ...].
const LUMORA_TAGS_ROWS = 'lumora_tags_rows';
// The background run over old posts.
const LUMORA_TAGS_BACKFILL = 'lumora_tags_backfill';
// A post Lumora's tags were put on by the site (or are being put on).
const LUMORA_TAGS_TAGGED = '_lumora_tags_tagged';
// A post's placeholder for its title in a keyword.
const LUMORA_TAGS_TITLE = '{title}';

/**
 * The rows of the list in use: the built-in one, or the site's own as the
 * core parsed it; none when the site's own list has no parsed rows yet.
 *
 * @return array|null The rows, each ['name' => ..., 'keywords' => [...]].
 */
function lumora_tags_list_rows() {
	static $builtin = null;
	if ( '' === lumora_tags_keywords() ) {
		if ( null === $builtin ) {
			$builtin = include __DIR__ . '/builtin-rows.php';
		}
		return $builtin;
	}
	$rows = get_option( LUMORA_TAGS_ROWS );
	return is_array( $rows ) ? $rows : null;
}

/**
 * The rows of a post's categories, in order; those for a post with no
 * mapped category where none is mapped.
 *
 * @param int[] $categories The post's categories.
 * @param int   $count      The rows of the list in use.
 * @return int[] The rows.
 */
function lumora_tags_rows_of( $categories, $count ) {
	$map  = get_option( LUMORA_TAGS_CATEGORY_ROWS, array() );
	$rows = array();
	foreach ( $categories as $category ) {
		if ( is_array( $map ) && isset( $map[ $category ] ) && is_array( $map[ $category ] ) ) {
			$rows = array_merge( $rows, $map[ $category ] );
		}
	}
	if ( ! $rows ) {
		$rows = get_option( LUMORA_TAGS_DEFAULT_ROWS, array() );
		$rows = is_array( $rows ) ? $rows : array();
	}
	$rows = array_unique( array_filter( array_map( 'intval', $rows ), fn( $row ) => $row >= 0 && $row < $count ) );
	sort( $rows );
	return $rows;
}

// --- the WordPress profile, as the core's ----------------------------------

/**
 * A text as part of a name WordPress keeps: characters it would rewrite
 * (entities, removed controls) or split a tag at left out, "," as "،", "%"
 * with two hex digits left out until none is left, spaces folded and
 * trimmed.
 *
 * @param string $text UTF-8.
 * @return string The text cleaned.
 */
function lumora_tags_clean( $text ) {
	$text = preg_replace( '/[&<>\x{066C}\x00-\x08\x0B\x0C\x0E-\x1F]/u', '', $text );
	$text = str_replace( ',', '،', (string) $text );
	do {
		$text = preg_replace( '/%[0-9A-Fa-f]{2}/', '', $text, -1, $found );
	} while ( $found );
	return trim( preg_replace( '/[ \t\n\r]+/', ' ', $text ), ' ' );
}

/**
 * Whether WordPress keeps a name's slug whole: it cuts the slug's encoding
 * at 200 bytes (sanitize_title's steps before that cut, then its encoding
 * with and without the cut).
 *
 * @param string $name UTF-8.
 * @return bool Whether nothing is cut.
 */
function lumora_tags_slug_whole( $name ) {
	$title = strip_tags( remove_accents( $name ) ); // phpcs:ignore WordPress.WP.AlternativeFunctions.strip_tags_strip_tags -- as sanitize_title_with_dashes does
	$title = preg_replace( '|%([a-fA-F0-9][a-fA-F0-9])|', '---$1---', $title );
	$title = str_replace( '%', '', $title );
	$title = preg_replace( '|---([a-fA-F0-9][a-fA-F0-9])---|', '%$1', $title );
	if ( ! mb_check_encoding( $title, 'UTF-8' ) ) {
		return true;
	}
	$title = mb_strtolower( $title, 'UTF-8' );
	return strlen( utf8_uri_encode( $title ) ) <= 200;
}

/**
 * The names of tags WordPress stores as given, for a title: each keyword's
 * tag (the keyword, a space and the title, or the title in the keyword's
 * place for it), cleaned; one whose slug would pass 200 bytes or which
 * would pass 200 characters given the longest start of the title, cut
 * after a whole word, that fits, the marks it ends in left off, or left out
 * when none fits; one whose slug an earlier one has left out.
 *
 * @param string[] $keywords The keywords, in order.
 * @param string   $title    The title, UTF-8.
 * @return string[] The names, in order.
 */
function lumora_tags_names( $keywords, $title ) {
	$clean = lumora_tags_clean( $title );
	$chars = '' === $clean ? array() : mb_str_split( $clean );
	// Where the title may be cut: after each word whose slug has anything.
	$ends = array();
	$bare = array( true );
	$word = false;
	foreach ( $chars as $i => $char ) {
		if ( ' ' === $char && $word ) {
			$ends[] = $i;
		}
		if ( ' ' === $char ) {
			$word = false;
		}
		$bare[ $i + 1 ] = '' === sanitize_title( $char );
		$word           = $word || ! $bare[ $i + 1 ];
	}
	if ( $word ) {
		$ends[] = count( $chars );
	}
	$names = array();
	$seen  = array();
	foreach ( $keywords as $keyword ) {
		$place  = strpos( $keyword, LUMORA_TAGS_TITLE );
		$text   = false === $place ? lumora_tags_clean( $keyword ) : '';
		$name   = function ( $length ) use ( $place, $keyword, $text, $chars ) {
			$start = implode( '', array_slice( $chars, 0, $length ) );
			if ( false !== $place ) {
				return lumora_tags_clean( substr( $keyword, 0, $place ) . $start . substr( $keyword, $place + strlen( LUMORA_TAGS_TITLE ) ) );
			}
			return $text . ( '' !== $text && $length > 0 ? ' ' : '' ) . $start;
		};
		$fits   = function ( $length ) use ( $name ) {
			$whole = $name( $length );
			return mb_strlen( $whole, 'UTF-8' ) <= 200 && lumora_tags_slug_whole( $whole );
		};
		$length = count( $chars );
		if ( ! $fits( $length ) ) {
			// The longest start of the title that fits.
			$low  = 0;
			$high = count( $ends );
			while ( $low < $high ) {
				$middle = intdiv( $low + $high, 2 );
				if ( $fits( $ends[ $middle ] ) ) {
					$low = $middle + 1;
				} else {
					$high = $middle;
				}
			}
			if ( 0 === $low ) {
				continue;
			}
			// Without the marks the last word ends in.
			$length = $ends[ $low - 1 ];
			while ( $length > 0 && ( $bare[ $length ] || false !== strpos( "\u{060C}\u{061B}\u{061F}\u{066B}\u{06D4}", $chars[ $length - 1 ] ) ) ) {
				--$length;
			}
		}
		$whole = $name( $length );
		if ( '' === $whole || ( false === $place && '' === $text && 0 === $length ) ) {
			continue;
		}
		// An empty slug is the term's id to WordPress: such names meet by name.
		$slug = sanitize_title( $whole );
		$slug = '' === $slug ? "\0" . $whole : $slug;
		if ( isset( $seen[ $slug ] ) ) {
			continue;
		}
		$seen[ $slug ] = true;
		$names[]       = $whole;
	}
	return $names;
}

/**
 * The names of a title's tags for these keywords, the first `$most` of them
 * (0: every one): the pipeline's names for WordPress.
 *
 * @param string[] $keywords The keywords, in order.
 * @param string   $title    The title, UTF-8.
 * @param int      $most     At most this many.
 * @return string[] The names.
 */
function lumora_tags_names_within( $keywords, $title, $most ) {
	$names = lumora_tags_names( $keywords, $title );
	return $most > 0 ? array_slice( $names, 0, $most ) : $names;
}

/**
 * The keywords of rows, in the rows' order.
 *
 * @param array $rows_of_list The list's rows.
 * @param int[] $rows         The chosen rows.
 * @return string[] Their keywords.
 */
function lumora_tags_keywords_of( $rows_of_list, $rows ) {
	$keywords = array();
	foreach ( $rows as $row ) {
		foreach ( $rows_of_list[ $row ]['keywords'] ?? array() as $keyword ) {
			if ( '' !== $keyword ) {
				$keywords[] = $keyword;
			}
		}
	}
	return $keywords;
}

// --- the tags on a post, as the core's tagger chooses them ----------------

/**
 * Whether a tag is kept before another of the same key: the one on most
 * posts; on a tie the one in Persian letters (no Arabic yeh or kaf, no
 * Arabic-Indic digit), then the oldest. The core's KeptBefore.
 *
 * @param array $a A tag: id, name (shown), count.
 * @param array $b Another.
 * @return bool Whether $a is kept before $b.
 */
function lumora_tags_kept_before( $a, $b ) {
	if ( $a['count'] !== $b['count'] ) {
		return $a['count'] > $b['count'];
	}
	$persian = fn( $tag ) => ! preg_match( '/[\x{064A}\x{0649}\x{0643}\x{06AA}\x{0660}-\x{0669}]/u', $tag['name'] );
	if ( $persian( $a ) !== $persian( $b ) ) {
		return $persian( $a );
	}
	return $a['id'] < $b['id'];
}

/**
 * A title as its author sees it: the entities WordPress keeps in a raw
 * title saved by a user who may not post HTML read back (the core's
 * WithoutEntities: &amp;, &lt;, &gt;, &quot;, &nbsp; and numbered ones).
 *
 * @param string $raw The raw title.
 * @return string The title.
 */
function lumora_tags_without_entities( $raw ) {
	return preg_replace_callback(
		'/&(amp|lt|gt|quot|nbsp);|&#([xX][0-9A-Fa-f]{1,7}|[0-9]{1,8});/',
		function ( $entity ) {
			$named = array(
				'amp'  => '&',
				'lt'   => '<',
				'gt'   => '>',
				'quot' => '"',
				'nbsp' => "\u{00A0}",
			);
			if ( '' !== $entity[1] ) {
				return $named[ $entity[1] ];
			}
			$point = 'x' === strtolower( $entity[2][0] ) ? hexdec( substr( $entity[2], 1 ) ) : (int) $entity[2];
			return $point > 0 && $point <= 0x10FFFF && ( $point < 0xD800 || $point > 0xDFFF ) ? mb_chr( $point, 'UTF-8' ) : $entity[0];
		},
		$raw
	);
}

/**
 * The site's tag for each name, as the panel finds it: the tag of its slug;
 * else the tag of its key the site keeps (the one a merge would keep); else
 * one made, unless the site keeps to its own tags.
 *
 * @param string[] $names        The names, in order.
 * @param bool     $existing_only Whether to make none.
 * @return int[] Each name's tag, 0 where none.
 */
function lumora_tags_site_tags( $names, $existing_only ) {
	$ids     = array();
	$missing = array();
	foreach ( $names as $i => $name ) {
		// A name without a slug is neither looked up nor made.
		$slug      = sanitize_title( $name );
		$term      = '' === $slug ? false : get_term_by( 'slug', $slug, 'post_tag' );
		$ids[ $i ] = $term instanceof WP_Term ? $term->term_id : 0;
		if ( ! $ids[ $i ] && '' !== $slug ) {
			$missing[ $i ] = lumora_tags_same_tag_key( $name );
		}
	}
	if ( $missing ) {
		$found = lumora_tags_tags_of_keys( array_values( array_unique( $missing ) ) );
		$kept  = array();
		foreach ( is_wp_error( $found ) ? array() : $found as $tag ) {
			$tag['name'] = lumora_tags_without_entities( $tag['name'] );
			$key         = lumora_tags_same_tag_key( $tag['name'] );
			if ( ! isset( $kept[ $key ] ) || lumora_tags_kept_before( $tag, $kept[ $key ] ) ) {
				$kept[ $key ] = $tag;
			}
		}
		foreach ( $missing as $i => $key ) {
			$ids[ $i ] = $kept[ $key ]['id'] ?? 0;
		}
	}
	if ( $existing_only ) {
		return $ids;
	}
	foreach ( $ids as $i => $id ) {
		if ( $id || ! isset( $missing[ $i ] ) ) {
			continue;
		}
		// As the REST API makes it: the name slashed, as WordPress unslashes it.
		$made      = wp_insert_term( wp_slash( $names[ $i ] ), 'post_tag' );
		$ids[ $i ] = is_wp_error( $made ) ? (int) $made->get_error_data( 'term_exists' ) : (int) $made['term_id'];
	}
	return $ids;
}

/**
 * Puts Lumora's tags for these rows on a post after its own, as the panel
 * would.
 *
 * @param int   $post_id The post.
 * @param int[] $rows    The rows of the list in use.
 * @return bool Whether its tags hold Lumora's now.
 */
function lumora_tags_tag_post( $post_id, $rows ) {
	$list = lumora_tags_list_rows();
	return null !== $list && $rows && lumora_tags_put_tags( $post_id, lumora_tags_keywords_of( $list, $rows ) );
}

/**
 * Puts the tags of these keywords on a post after its own: its title
 * through the profile, the site's limits, each tag in the site's spelling;
 * the post's tags read just before and checked after.
 *
 * @param int      $post_id  The post.
 * @param string[] $keywords The keywords, in order.
 * @return bool Whether its tags hold Lumora's now.
 */
function lumora_tags_put_tags( $post_id, $keywords ) {
	$title = get_post_field( 'post_title', $post_id, 'raw' );
	if ( '' === trim( (string) $title, ' ' ) ) {
		return false;
	}
	$most          = (int) get_option( LUMORA_TAGS_MAX_TAGS, 0 );
	$existing_only = '1' === get_option( LUMORA_TAGS_EXISTING_ONLY, '' );
	// The most a post gets limits the names made, or, keeping to the site's
	// tags, those it has.
	$names   = lumora_tags_names_within( $keywords, lumora_tags_without_entities( $title ), $existing_only ? 0 : $most );
	$lumoras = array();
	foreach ( lumora_tags_site_tags( $names, $existing_only ) as $id ) {
		if ( $id && ! in_array( $id, $lumoras, true ) && ( ! $existing_only || ! $most || count( $lumoras ) < $most ) ) {
			$lumoras[] = $id;
		}
	}
	if ( ! $lumoras ) {
		return false;
	}
	clean_object_term_cache( $post_id, get_post_type( $post_id ) );
	$own  = wp_get_object_terms( $post_id, 'post_tag', array( 'fields' => 'ids' ) );
	$own  = is_wp_error( $own ) ? array() : array_map( 'intval', $own );
	$tags = array_values( array_unique( array_merge( $own, $lumoras ) ) );
	if ( $tags !== $own ) {
		wp_set_object_terms( $post_id, $tags, 'post_tag' );
		clean_object_term_cache( $post_id, get_post_type( $post_id ) );
	}
	$now = wp_get_object_terms( $post_id, 'post_tag', array( 'fields' => 'ids' ) );
	return ! is_wp_error( $now ) && ! array_diff( $lumoras, array_map( 'intval', $now ) );
}

/**
 * Tags a post by the category map once: the mark is made before the tags
 * go on, so two runs at once tag it once.
 *
 * @param int $post_id The post.
 * @return bool Whether it was tagged now.
 */
function lumora_tags_tag_once( $post_id ) {
	$list = lumora_tags_list_rows();
	$post = get_post( $post_id );
	if ( ! $post || 'post' !== $post->post_type || 'publish' !== $post->post_status || null === $list ) {
		return false;
	}
	$rows = lumora_tags_rows_of( wp_get_post_categories( $post_id ), count( $list ) );
	if ( ! $rows || ! add_post_meta( $post_id, LUMORA_TAGS_TAGGED, time(), true ) ) {
		return false;
	}
	return lumora_tags_tag_post( $post_id, $rows );
}

// --- tagging on publish ------------------------------------------------------

/**
 * A post of the post type published for the first time, by any path (an
 * editor, REST, XML-RPC, wp_insert_post, a scheduled post going live): its
 * tags go on in WordPress's cron just after, so the request that publishes
 * stays as fast as it was.
 *
 * @param string  $new_status The post's status now.
 * @param string  $old_status Before.
 * @param WP_Post $post       The post.
 */
function lumora_tags_published( $new_status, $old_status, $post ) {
	if ( 'publish' !== $new_status || ! in_array( $old_status, array( 'new', 'auto-draft', 'draft', 'pending', 'future' ), true ) ||
		'post' !== $post->post_type || '1' !== get_option( LUMORA_TAGS_AUTO, '' ) ||
		get_post_meta( $post->ID, LUMORA_TAGS_TAGGED, true ) ) {
		return;
	}
	wp_schedule_single_event( time(), 'lumora_tags_tag_published', array( $post->ID ) );
}
add_action( 'transition_post_status', 'lumora_tags_published', 10, 3 );

/**
 * WordPress's cron: the post published is tagged, if tagging is still on.
 *
 * @param int $post_id The post.
 */
function lumora_tags_tag_published( $post_id ) {
	if ( '1' === get_option( LUMORA_TAGS_AUTO, '' ) ) {
		lumora_tags_tag_once( (int) $post_id );
	}
}
add_action( 'lumora_tags_tag_published', 'lumora_tags_tag_published' );

// --- old posts in the background ------------------------------------------

/**
 * The first published post without a tag after this one, by id.
 *
 * @param int $after The last post met.
 * @return int The post, or 0 when none is left.
 */
function lumora_tags_next_untagged_post( $after ) {
	global $wpdb;
	return (int) $wpdb->get_var( // phpcs:ignore WordPress.DB.DirectDatabaseQuery -- no API lists posts without any term of a taxonomy by id
		$wpdb->prepare(
			"SELECT p.ID FROM $wpdb->posts p WHERE p.post_type = 'post' AND p.post_status = 'publish' AND p.ID > %d
			AND NOT EXISTS (SELECT 1 FROM $wpdb->term_relationships r JOIN $wpdb->term_taxonomy tt USING (term_taxonomy_id)
				WHERE r.object_id = p.ID AND tt.taxonomy = 'post_tag')
			ORDER BY p.ID LIMIT 1",
			$after
		)
	);
}

/**
 * The background run as it stands: the posts done, of how many, whether it
 * goes on, and the last post it met.
 *
 * @return array The run.
 */
function lumora_tags_backfill_state() {
	wp_cache_delete( LUMORA_TAGS_BACKFILL, 'options' );
	$state = get_option( LUMORA_TAGS_BACKFILL );
	return ( is_array( $state ) ? $state : array() ) + array(
		'done'    => 0,
		'total'   => 0,
		'running' => false,
		'after'   => 0,
	);
}

/**
 * WordPress's cron: a batch of old posts tagged, each whole (read, tagged,
 * checked) before the next; stopped between two posts; then again until
 * none is left.
 */
function lumora_tags_backfill_batch() {
	$until = microtime( true ) + 20;
	do {
		$state = lumora_tags_backfill_state();
		if ( ! $state['running'] ) {
			return;
		}
		$post = lumora_tags_next_untagged_post( $state['after'] );
		if ( ! $post ) {
			// Every post that was without a tag has one now, by this run or
			// another way (tagged as published, by hand) meanwhile.
			$state['total']   = max( $state['total'], $state['done'] );
			$state['done']    = $state['total'];
			$state['running'] = false;
			update_option( LUMORA_TAGS_BACKFILL, $state, false );
			return;
		}
		lumora_tags_tag_once( $post );
		// Read again: a stop meanwhile is kept.
		$now          = lumora_tags_backfill_state();
		$now['after'] = $post;
		$now['done']  = $state['done'] + 1;
		update_option( LUMORA_TAGS_BACKFILL, $now, false );
	} while ( microtime( true ) < $until );
	wp_schedule_single_event( time(), 'lumora_tags_backfill' );
}
add_action( 'lumora_tags_backfill', 'lumora_tags_backfill_batch' );

/**
 * The background run's route: POST starts it over every published post
 * without a tag, GET says how far it is, DELETE stops it.
 */
function lumora_tags_register_backfill() {
	register_rest_route(
		'lumora-tags/v1',
		'/backfill',
		array(
			array(
				'methods'             => 'GET',
				'permission_callback' => fn() => current_user_can( 'manage_options' ),
				'callback'            => 'lumora_tags_backfill_answer',
			),
			array(
				'methods'             => 'POST',
				'permission_callback' => fn() => current_user_can( 'manage_options' ),
				'callback'            => function () {
					$state = lumora_tags_backfill_state();
					if ( ! $state['running'] ) {
						global $wpdb;
						$total = (int) $wpdb->get_var( // phpcs:ignore WordPress.DB.DirectDatabaseQuery -- the count of the posts above
							"SELECT COUNT(*) FROM $wpdb->posts p WHERE p.post_type = 'post' AND p.post_status = 'publish'
							AND NOT EXISTS (SELECT 1 FROM $wpdb->term_relationships r JOIN $wpdb->term_taxonomy tt USING (term_taxonomy_id)
								WHERE r.object_id = p.ID AND tt.taxonomy = 'post_tag')"
						);
						update_option(
							LUMORA_TAGS_BACKFILL,
							array(
								'done'    => 0,
								'total'   => $total,
								'running' => $total > 0,
								'after'   => 0,
							),
							false
						);
						wp_schedule_single_event( time(), 'lumora_tags_backfill' );
					}
					return lumora_tags_backfill_answer();
				},
			),
			array(
				'methods'             => 'DELETE',
				'permission_callback' => fn() => current_user_can( 'manage_options' ),
				'callback'            => function () {
					$state            = lumora_tags_backfill_state();
					$state['running'] = false;
					update_option( LUMORA_TAGS_BACKFILL, $state, false );
					return lumora_tags_backfill_answer();
				},
			),
		)
	);
}
add_action( 'rest_api_init', 'lumora_tags_register_backfill' );

/**
 * How far the background run is.
 *
 * @return array {done, total, running}.
 */
function lumora_tags_backfill_answer() {
	$state = lumora_tags_backfill_state();
	return array(
		'done'    => (int) $state['done'],
		'total'   => (int) $state['total'],
		'running' => (bool) $state['running'],
	);
}

// --- the settings ------------------------------------------------------------

/**
 * The category map, the rows for a post with no mapped category, tagging on
 * publish, and the site's list as the core parsed it.
 */
function lumora_tags_register_tagging_settings() {
	$rows = function ( $value ) {
		return array_values( array_unique( array_map( 'intval', array_filter( is_array( $value ) ? $value : array(), 'is_numeric' ) ) ) );
	};
	register_setting(
		'lumora_tags_tagging',
		LUMORA_TAGS_CATEGORY_ROWS,
		array(
			'type'              => 'object',
			'default'           => array(),
			'sanitize_callback' => function ( $value ) use ( $rows ) {
				$map = array();
				foreach ( is_array( $value ) ? $value : array() as $category => $chosen ) {
					if ( is_numeric( $category ) && ( $chosen = $rows( $chosen ) ) ) { // phpcs:ignore Generic.CodeAnalysis.AssignmentInCondition.Found, Squiz.PHP.DisallowMultipleAssignments.FoundInControlStructure -- kept where rows were chosen
						$map[ (int) $category ] = $chosen;
					}
				}
				return $map;
			},
		)
	);
	register_setting(
		'lumora_tags_tagging',
		LUMORA_TAGS_DEFAULT_ROWS,
		array(
			'type'              => 'array',
			'default'           => array(),
			'sanitize_callback' => $rows,
		)
	);
	register_setting(
		'lumora_tags_tagging',
		LUMORA_TAGS_AUTO,
		array(
			'type'              => 'string',
			'default'           => '',
			'sanitize_callback' => fn( $value ) => empty( $value ) ? '' : '1',
		)
	);
	register_setting(
		'lumora_tags_keywords',
		LUMORA_TAGS_ROWS,
		array(
			'type'              => 'array',
			'default'           => array(),
			'sanitize_callback' => 'lumora_tags_sanitize_rows',
		)
	);
}
// After the keyword list's own, in its group: saved after it.
add_action( 'admin_init', 'lumora_tags_register_tagging_settings', 11 );

/**
 * The site's list as the core parsed it on the settings page (JSON from its
 * listRows): rows of a name and strings; anything else stores none, and the
 * site then tags no post by its own list until it is saved again.
 *
 * @param mixed $value What was sent.
 * @return array|string The rows, or none.
 */
function lumora_tags_sanitize_rows( $value ) {
	$rows = is_string( $value ) ? json_decode( $value, true ) : $value;
	if ( ! is_array( $rows ) || count( $rows ) > 1000 ) {
		return '';
	}
	$kept = array();
	foreach ( $rows as $row ) {
		if ( ! is_array( $row ) || ! is_string( $row['name'] ?? null ) || ! is_array( $row['keywords'] ?? null ) ||
			array_filter( $row['keywords'], fn( $keyword ) => ! is_string( $keyword ) || ! mb_check_encoding( $keyword, 'UTF-8' ) ) ) {
			return '';
		}
		$kept[] = array(
			'name'     => $row['name'],
			'keywords' => array_values( $row['keywords'] ),
		);
	}
	return $kept;
}

/**
 * The site's list changed: its parsed rows are those sent with it, or none.
 */
function lumora_tags_forget_rows() {
	delete_option( LUMORA_TAGS_ROWS );
}
add_action( 'add_option_' . LUMORA_TAGS_KEYWORDS, 'lumora_tags_forget_rows' );
add_action( 'update_option_' . LUMORA_TAGS_KEYWORDS, 'lumora_tags_forget_rows' );

/**
 * Settings, Lumora's part on tagging: the map, its default and tagging on
 * publish, as a form of WordPress's Settings API.
 */
function lumora_tags_tagging_form() {
	$list       = lumora_tags_list_rows();
	$map        = get_option( LUMORA_TAGS_CATEGORY_ROWS, array() );
	$defaults   = get_option( LUMORA_TAGS_DEFAULT_ROWS, array() );
	$categories = get_categories( array( 'hide_empty' => false ) );
	$select     = function ( $name, $id, $chosen, $label ) use ( $list ) {
		printf( '<select multiple name="%s[]" id="%s" aria-label="%s" size="6">', esc_attr( $name ), esc_attr( $id ), esc_attr( $label ) );
		foreach ( $list ?? array() as $row => $each ) {
			printf( '<option value="%d"%s>%s</option>', (int) $row, selected( in_array( $row, array_map( 'intval', (array) $chosen ), true ), true, false ), esc_html( $each['name'] ) );
		}
		echo '</select>';
	};
	?>
	<h2><?php esc_html_e( 'Tags as posts are published', 'lumora-tags' ); ?></h2>
	<?php if ( null === $list ) : ?>
		<p id="lumora-rows-missing"><?php esc_html_e( 'Save the keyword list again to tag posts by it on the server.', 'lumora-tags' ); ?></p>
	<?php endif; ?>
	<form method="post" action="options.php" id="lumora-tagging">
		<?php settings_fields( 'lumora_tags_tagging' ); ?>
		<p>
			<label><input type="checkbox" id="lumora-auto" name="<?php echo esc_attr( LUMORA_TAGS_AUTO ); ?>" value="1"<?php checked( '1', get_option( LUMORA_TAGS_AUTO, '' ) ); ?>>
			<?php esc_html_e( 'Put Lumora\'s tags on every post as it is first published, by its categories below', 'lumora-tags' ); ?></label>
		</p>
		<table class="form-table" id="lumora-category-rows">
			<?php foreach ( $categories as $category ) : ?>
				<tr>
					<th scope="row"><label for="lumora-category-rows-<?php echo (int) $category->term_id; ?>"><bdi><?php echo esc_html( $category->name ); ?></bdi></label></th>
					<td><?php $select( LUMORA_TAGS_CATEGORY_ROWS . '[' . (int) $category->term_id . ']', 'lumora-category-rows-' . (int) $category->term_id, $map[ $category->term_id ] ?? array(), $category->name ); ?></td>
				</tr>
			<?php endforeach; ?>
			<tr>
				<th scope="row"><label for="lumora-default-rows"><?php esc_html_e( 'A post of no category above', 'lumora-tags' ); ?></label></th>
				<td><?php $select( LUMORA_TAGS_DEFAULT_ROWS, 'lumora-default-rows', $defaults, __( 'A post of no category above', 'lumora-tags' ) ); ?></td>
			</tr>
		</table>
		<p><button type="submit" id="lumora-tagging-save" class="button button-primary"><?php esc_html_e( 'Save the tagging settings', 'lumora-tags' ); ?></button></p>
	</form>
	<?php
}

/**
 * The rows a post starts with ticked in an editor: those of its categories
 * by the map, else the default ones.
 *
 * @param int $post_id The post.
 * @return int[] The rows.
 */
function lumora_tags_post_rows( $post_id ) {
	$list = lumora_tags_list_rows();
	return lumora_tags_rows_of( wp_get_post_categories( $post_id ), null === $list ? PHP_INT_MAX : count( $list ) );
}

/**
 * The Posts list's hidden data of each post (for quick edit) also holds its
 * rows by the map, for the bulk action's dialog.
 *
 * @param WP_Post $post The post.
 */
function lumora_tags_inline_rows( $post ) {
	if ( 'post' === $post->post_type ) {
		printf( '<div class="lumora_rows">%s</div>', esc_html( implode( ',', lumora_tags_post_rows( $post->ID ) ) ) );
	}
}
add_action( 'add_inline_data', 'lumora_tags_inline_rows' );

/**
 * Tools, Lumora duplicate tags' part on old posts: start, how far, stop.
 */
function lumora_tags_backfill_section() {
	if ( ! current_user_can( 'manage_options' ) ) {
		return;
	}
	?>
	<h2><?php esc_html_e( 'Old posts', 'lumora-tags' ); ?></h2>
	<p id="lumora-backfill-about"><?php esc_html_e( 'Every published post without a tag gets Lumora\'s tags by the category map, on the site, a few at a time: this page may be closed meanwhile.', 'lumora-tags' ); ?></p>
	<p>
		<button type="button" id="lumora-backfill-start" class="button"><?php esc_html_e( 'Tag old posts', 'lumora-tags' ); ?></button>
		<button type="button" id="lumora-backfill-stop" class="button" disabled><?php esc_html_e( 'Stop', 'lumora-tags' ); ?></button>
	</p>
	<div id="lumora-backfill-progress" role="progressbar" aria-valuemin="0" aria-valuenow="0" aria-valuemax="0" aria-label="<?php esc_attr_e( 'Old posts', 'lumora-tags' ); ?>"><span></span></div>
	<div id="lumora-backfill-status" role="status"></div>
	<?php
}
